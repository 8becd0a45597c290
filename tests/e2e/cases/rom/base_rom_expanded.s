; --image-size makes a base ROM longer, with the fill byte: the 32 KiB base grows to
; 64 KiB of which the new half is $FF, and --free-from-base finds its free space there,
; so the module lands at $C08000, right after the base's last byte.
;! step: kestrel -f raw -o {dir}/base.bin {file:base.s}
;! step: kestrel -o {dir}/main.o65 {src}
;! file base.s:  *= 0
;! file base.s:  .byt $11
;! file base.s:  *= $7FFF
;! file base.s:  .byt $22
;! program: kestrel-link
;! args: --base {dir}/base.bin --image {out} --image-size 64K --fill $FF --free-from-base {dir}/main.o65
;! out-size: 65536
;! out-at 0: 11 00
;! out-at 32766: 00 22 AA BB FF
;! out-at 65535: FF
        .byt $AA, $BB
