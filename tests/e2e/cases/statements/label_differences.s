; Label differences and arithmetic on constants in operands and data lists: "end -
; start" of two labels of one segment and any arithmetic on constants are constants,
; also when the labels come later or in a nested scope (settled when the scope closes).
; As with labels, they never choose the operand size: "lda #len*2" is 16-bit wide here
; because the accumulator is, and a ".byt" item needs "<" or ">".
;! args: -f raw -o {out} {src}
;! out-hex: E0 04 00  A9 0C 00  A0 03 00
;! out-hex: 04 00  13 00  09 00  00 00 04  04 06
;! out-hex: A9 02 00  01 02  01 02 03 04
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  0003 half
;! stderr:  0006 len
;! stderr:  0000 start
;! stderr:  0019 table
;! stderr:  001D table_end
len = 6
half = len >> 1
start:
    cpx #table_end - table
    lda #len*2
    ldy #half
    .word table_end - table, len * 3 + 1, * - start
    .long (table_end - table) << 16
    .byt <(table_end - table), >(len * $100)
.(
    lda #inner_end - inner
inner .byt 1, 2
inner_end
.)
table .byt 1, 2, 3, 4
table_end
