; Operands that name no label, constant or label plus constant, and constant branch
; targets: the opcode is emitted, the operand bytes are not (or are zero placeholders).
;! args: -f raw -o {out} {src}
;! exit: 1
a = $10
b = $20
    lda a-b
;! stderr: Invalid pointer arithmetic (2nd elem isn't const): '(+a-b)'
;! out-hex: AD
    lda a+b
;! stderr: Invalid pointer arithmetic (2nd elem isn't const): '(+a+b)'
;! out-hex: AD
    lda 1-a
;! stderr: Invalid pointer arithmetic (1st elem must not be negative): '(-a+$1)'
;! out-hex: AD
    lda 2*a+1
;! stderr: Invalid pointer arithmetic (1st elem must be a label): '(+($2*a)+$1)'
;! out-hex: AD
    lda a+b+1
;! stderr: Invalid pointer arithmetic (must have 2 elements): '(+a+b+$1)'
;! out-hex: AD
    lda -a
;! stderr: Invalid parameter (not a label/const/label+const): '-(a)'
;! out-hex: AD
    ldx a*2,y
;! stderr: Invalid parameter (not a label/const/label+const): '(a*$2)'
;! out-hex: BE
; data lists go through the same emission: the bad item alone is left out
    .word 1, a|b, 2
;! stderr: Invalid parameter (not a label/const/label+const): '(a or b)'
;! out-hex: 01 00 02 00
; a branch needs a label
    bne $1234
;! stderr: Error: Relative target must not be a constant
;! out-hex: D0 00
    brl 5
;! stderr: Error: Relative target must not be a constant
;! out-hex: 82 00 00
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  0010 a
;! stderr:  0020 b
