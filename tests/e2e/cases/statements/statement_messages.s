; Messages of the statement loop and of operands that fit no addressing mode.
;! args: -f raw -o {out} {src}
;! exit: 1
; "*" followed by a blank instead of "=": no label, and the number is left over
    * $8000
;! stderr: Cannot define label '*'. Perhaps you meant '*= <value>'?
;! stderr: Error: What is '$8000' - previous token: ''?
; an unknown directive alone is ignored; with text after it, it is reported
    .foo
    .foo 1
;! stderr: Error: What is '1' - previous token: '.foo'?
; upper case is no mnemonic: LDA becomes a label and the operand is left over
    LDA #1
;! stderr: Error: What is '#1' - previous token: ''?
; an assignment without an expression defines nothing
    x = ,5
;! stderr: Expected expression: ,5
; operands that fit no mode of the instruction, and garbage after statements
    lda #1 garbage
;! stderr: Error: '#1 garbage' is invalid parameter for 'lda' in current context (0 choices).
    lda #$12,x
;! stderr: Error: '#$12,x' is invalid parameter for 'lda' in current context (0 choices).
    lda ($10+2)*2
;! stderr: Error: '($10+2)*2' is invalid parameter for 'lda' in current context (0 choices).
    brk
;! stderr: Error: '' is invalid parameter for 'brk' in current context (0 choices).
    nop nop
;! stderr: Error: 'nop' is invalid parameter for 'nop' in current context (0 choices).
    jml ($1234)
;! stderr: Error: '($1234)' is invalid parameter for 'jml' in current context (0 choices).
    .as 1
;! stderr: Error: '1' is invalid parameter for '.as' in current context (0 choices).
    .( x
;! stderr: Error: 'x' is invalid parameter for '.(' in current context (0 choices).
    .text DATA
;! stderr: Error: 'DATA' is invalid parameter for '.text' in current context (0 choices).
; a 16-bit immediate does not fit an 8-bit accumulator
    .as
    lda #$1234
;! stderr: Error: '#$1234' is invalid parameter for 'lda' in current context (0 choices).
    lda #$12
;! out-hex: A9 12
    .al
; labels and assignments in front of an instruction; a label is never used for size
foo bar lda #1
;! out-hex: A9 01 00
y = 5 lda y
;! out-hex: AD 05 00
; the position counter: "*=" leaves a gap that the raw image fills with zeros
    *= $10
    nop
;! out-hex: 00 00 00 00 00 00 00 00 EA
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  0000 LDA
;! stderr:  0002 bar
;! stderr:  0002 foo
;! stderr:  0005 y
