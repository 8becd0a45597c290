; "jml" to a label is a long reference like "jmp @": in an O65 object a long entry
; ($C0) for a name nobody defines (index 0) and a long entry of TEXT ($C2) for a label.
;! args: -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 90 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: 5C 00 00 00  5C 00 00 00
;! out-hex: 01 00 66 61 72 00
;! out-hex: 02 C0 00 00  04 C2 00
;! out-hex: 00
;! out-hex: 01 00 73 74 61 72 74 00 02 00 00
;! stderr: Labels in the TEXT segment:
;! stderr:  0000 start
;! stderr: Externs in the TEXT segment:
;! stderr:  0001 @far
start: jml far
    jml start
