w bne far	; a branch that only the second pass makes reach
.nop 200
far rts
- lda #1 : bra -
.byt "listed"
