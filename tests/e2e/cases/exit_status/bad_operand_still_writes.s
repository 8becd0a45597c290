; An operand that fits no addressing mode is an error; the rest is written.
;! args: -f raw -o {out} {src}
;! exit: 1
;! stderr: Error: '($10' is invalid parameter for 'lda' in current context (0 choices).
;! out-hex: EA
 lda ($10
 nop
