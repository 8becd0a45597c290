; A "*" operand is a place in the segment like a label: in an O65 object it gets a
; relocation entry (word, TEXT), and a name assigned from it stays relative.
;! args: -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 90 00 00 09 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: 80 FE 4C 02 00 06 00 04 00
;! out-hex: 00 00
;! out-hex: 04 82 02 82 02 82 00
;! out-hex: 00
;! out-hex: 02 00 73 74 61 72 74 00 02 00 00 78 00 02 04 00
;! stderr: Labels in the TEXT segment:
;! stderr:  0000 start
;! stderr:  0004 x
start: bra *
    x = * + 2
    jmp *
    .word * + 1, x
