; --free gives the free space (CPU addresses, the end included) instead of the default,
; and --reserve takes ranges out of it: of $C20000-$C2FFFF the first 256 bytes are
; reserved, so the module lands at $C20100 instead of $C08000.
;! step: kestrel -o {dir}/main.o65 {src}
;! program: kestrel-link
;! args: -o {out} --free $C20000-$C2FFFF --reserve C20000-C200FF {dir}/main.o65
;! out-hex: 50 41 54 43 48 02 01 00 00 02 EA 60 45 4F 46
        nop
        rts
