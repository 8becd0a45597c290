; A module of 65536 bytes (a whole page, written as a 32-bit object) is cut into
; records of at most 65535 bytes.
;! step: kestrel -o {dir}/page.o65 {src}
;! program: kestrel-link
;! args: -o {out} {dir}/page.o65
;! out-size: 65554
;! out-at 0: 50 41 54 43 48 01 00 00 FF FF EA 00
;! out-at 65544: 00 01 FF FF 00 01 42 45 4F 46
        nop
        *= $FFFF
        .byt $42
