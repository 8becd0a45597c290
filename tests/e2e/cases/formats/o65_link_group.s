; .link travels as header option type 10 (kind 1 = group, 4-byte number), written
; before the assembler name.
;! args: -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 90 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 07 0A 01 05 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: 00 00 00 00 00 00
    .link group 5
