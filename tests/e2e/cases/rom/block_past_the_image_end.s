; An IPS block that lies past the end of an image of the size given is reported and
; left out of the image (status 1); the rest of the image is written.
;! step: kestrel -I -o {dir}/patch.ips {src}
;! program: kestrel-link
;! args: --image {out} --image-size 32K {dir}/patch.ips
;! exit: 1
;! stderr: Error: 2 bytes at file offset $010000 lie past the end of the image (32768 bytes)
;! out-size: 32768
;! out-at 0: 01 00
        *= $C00000
        .byt 1
        *= $C10000
        .byt 2, 3
