; For every input the preprocessor's own messages come before the assembler's, as if
; the assembler had waited for the preprocessor to finish.
;! args: -f raw -o {out} {src} {file:second.s}
;! file second.s:  .byt "cd
;! file second.s:  lda (
;! exit: 1
;! stderr: <stdin>:12:7: warning: missing terminating " character
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: <stdin>:1:7: warning: missing terminating " character
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! out-hex: 61 62 0A 63 64 0A
 .byt "ab
 lda (
