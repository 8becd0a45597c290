; An empty source gives the 26-byte header, the assembler-name option, no bytes, no
; undefined names, two empty relocation tables and no exported labels.
;! args: -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 90 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: 00 00 00 00 00 00
;! out-size: 49
