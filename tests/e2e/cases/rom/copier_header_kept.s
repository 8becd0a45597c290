; A base ROM of 32 KiB + 512 bytes starts with a copier's header: the image keeps it as
; it is, and file offsets count after it, so the record at offset 0 lands at byte 512.
;! step: kestrel -f raw -o {dir}/base.bin {file:base.s}
;! step: kestrel -I -o {dir}/patch.ips {src}
;! file base.s:  *= 0
;! file base.s:  .byt $11
;! file base.s:  *= $1FF
;! file base.s:  .byt $22, $33, $33
;! file base.s:  *= $81FF
;! file base.s:  .byt $44
;! program: kestrel-link
;! args: --base {dir}/base.bin --image {out} {dir}/patch.ips
;! out-size: 33280
;! out-at 0: 11 00
;! out-at 511: 22 AA 33 00
;! out-at 33279: 44
        *= $C00000
        .byt $AA
