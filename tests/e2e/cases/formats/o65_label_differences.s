; In an O65 object a difference of two labels of one segment is a constant: no
; relocation entry. A label plus a difference stays an address of that label's segment
; (a word entry for DATA, $83). A difference of labels of two segments, and one with a
; name nobody defines, are errors: no relocation can carry them, and their bytes stay 0.
;! args: -o {out} {src}
;! exit: 1
;! out-hex: 01 00 6F 36 35 00 00 90 00 00 0E 00 00 00 03 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: A2 03 00  AD 02 00  0E 00  A9 00 00  AD 00 00
;! out-hex: 01 02 03
;! out-hex: 00 00
;! out-hex: 05 83 00
;! out-hex: 00
;! out-hex: 04 00 63 6F 64 65 00 02 00 00 63 6F 64 65 5F 65 6E 64 00 02 0E 00
;! out-hex: 74 61 62 6C 65 00 03 00 00 74 61 62 6C 65 5F 65 6E 64 00 03 03 00
;! stderr: Error: '(+table_end-code)' is neither a constant nor an address in one segment: no relocation carries it
;! stderr: Error: '(+ext-code)' is still open at the end: no output format carries a difference or arithmetic on names that are not defined
;! stderr: Labels in the TEXT segment:
;! stderr:  0000 code
;! stderr:  000E code_end
;! stderr: Labels in the DATA segment:
;! stderr:  0000 table
;! stderr:  0003 table_end
code:
    ldx #table_end - table
    lda table + (table_end - table) - 1
    .word code_end - code
    lda #<(ext - code)
    lda table_end - code
code_end:
    .data
table .byt 1, 2, 3
table_end
