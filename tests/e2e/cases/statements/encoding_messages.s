; Operands that are more than a label plus a constant: arithmetic on constants
; assembles, while arithmetic that leaves a position label taken apart, or two of them
; added, fits no output format and is refused when its labels are known (its bytes
; stay 0); a name still undefined at the end leaves the operand open, an error too.
; Constant branch targets are refused. Labels never choose the size.
;! args: -f raw -o {out} {src}
;! exit: 1
a = $10
b = $20
    lda a-b
;! out-hex: AD F0 FF
    lda a+b
;! out-hex: AD 30 00
    lda 1-a
;! out-hex: AD F1 FF
    lda 2*a+1
;! out-hex: AD 21 00
    lda a+b+1
;! out-hex: AD 31 00
    lda -a
;! out-hex: AD F0 FF
    ldx a*2,y
;! out-hex: BE 20 00
; data lists go through the same emission
    .word 1, a|b, 2
;! out-hex: 01 00 30 00 02 00
p   lda p*2
;! out-hex: AD 00 00
    lda p+p
;! out-hex: AD 00 00
    lda nowhere-p
;! out-hex: AD 00 00
    .word nowhere - *
;! out-hex: 00 00
; a branch needs a label
    bne $1234
;! stderr: Error: Relative target must not be a constant
;! out-hex: D0 00
    brl 5
;! stderr: Error: Relative target must not be a constant
;! out-hex: 82 00 00
; at the end of the file, then at the end of the pass
;! stderr: Error: '(p*$2)' is neither a constant nor an address in one segment: no relocation carries it
;! stderr: Error: '(+p+p)' is neither a constant nor an address in one segment: no relocation carries it
;! stderr: Error: '(+nowhere-p)' is still open at the end: no output format carries a difference or arithmetic on names that are not defined
;! stderr: Error: '(+nowhere-*)' is still open at the end: no output format carries a difference or arithmetic on names that are not defined
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  0010 a
;! stderr:  0020 b
;! stderr:  001B p
