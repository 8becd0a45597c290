; An image size below the base ROM's is refused before anything is linked: the image
; is not written (status 255).
;! step: kestrel -f raw -o {dir}/base.bin {file:base.s}
;! step: kestrel -I -o {dir}/patch.ips {src}
;! file base.s:  .byt 0
;! file base.s:  *= $FFFF
;! file base.s:  .byt $22
;! program: kestrel-link
;! args: --base {dir}/base.bin --image {out} --image-size 32K {dir}/patch.ips
;! exit: 255
;! stderr: Error: --image-size 32768 is smaller than the base ROM (65536 bytes)
;! out: absent
        *= $C00000
        .byt 1
