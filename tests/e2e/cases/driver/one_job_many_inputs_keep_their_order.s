; One job at a time with more inputs than wait for their turn at once: what opening an
; input, its preprocessor and the assembler report comes in input order, across the
; point where the waiting texts are assembled (a missing input after the first
; seventeen, a failing preprocessor after six more).
;! env: KESTREL_JOBS=1
;! file fails.s: #include "nofile.h"
;! file fails.s:  nop
;! file plain.s:  dex
;! args: -f raw -o {out} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {dir}/missing.s {src} {src} {src} {src} {src} {src} {file:fails.s} {src} {src} {file:plain.s}
;! exit: 1
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: {dir}/missing.s: No such file or directory
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: <stdin>:1:10: fatal error: nofile.h: No such file or directory
;! stderr: compilation terminated.
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! out-hex: E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 CA
 inx
 lda (
