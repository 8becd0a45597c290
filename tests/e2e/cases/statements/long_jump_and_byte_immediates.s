; "jml" with an address is the long jump ($5C, as "jmp @"), with or without "@";
; "jml [addr]" and "jsl" are as before. With a 16-bit accumulator or index, "#<x",
; "#>x" and "#^x" are a 2-byte immediate holding that byte and 0; with 8 bits, one byte.
;! args: -f raw -o {out} {src}
;! exit: 1
    jml label
    jml @label
    jml $123456
    jml $12
;! out-hex: 5C 27 00 00  5C 27 00 00  5C 56 34 12  5C 12 00 00
    jml [$1234]
    jsl label
;! out-hex: DC 34 12  22 27 00 00
    lda #<$123456
    cmp #>$123456
    ldx #^$123456
    ldy #>label+$100
;! out-hex: A9 56 00  C9 34 00  A2 12 00  A0 01 00
    .as
    .xs
    lda #<label
    ldx #^$123456
;! out-hex: A9 27  A2 12
label: rts
;! out-hex: 60
    jml ($1234)
;! stderr: Error: '($1234)' is invalid parameter for 'jml' in current context (0 choices).
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  0027 label
