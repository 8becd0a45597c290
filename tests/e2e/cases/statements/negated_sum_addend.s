; Negating a sum flips the signs of its terms; a label plus a subtracted constant still
; records the expression's value, in instructions, data lists and with every prefix.
; A negated constant plus a constant is a constant as well.
;! args: -f raw -o {out} {src}
;! exit: 0
a = 5
v = -(-a-1)
 lda -(-a-1)
;! out-hex: AD 06 00
 lda -(1-a)
;! out-hex: AD 04 00
 .word -(-a-1), -(-a+1)
;! out-hex: 06 00 04 00
 .long -(-a-2)
;! out-hex: 07 00 00
 lda <-(-a-1)
 lda !-(-a-3)
 lda @-(-a-1)
;! out-hex: A5 06  AD 08 00  AF 06 00 00
 .byt <-(-a-1), >-(-a-$101)
;! out-hex: 06 01
 lda -(a+1)
;! out-hex: AD FA FF
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  0005 a
;! stderr:  0006 v
