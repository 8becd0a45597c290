; One job at a time with more inputs than wait for their turn at once: what opening an
; input, its preprocessor and the assembler report comes in input order, also after the
; point where the waiting texts are assembled (the first sixteen inputs wait; the
; seventeenth is assembled after the missing eighteenth has been looked for).
;! env: KESTREL_JOBS=1
;! file loud.s:  iny
;! file loud.s:  lda (
;! file fails.s: #include "nofile.h"
;! file fails.s:  nop
;! file plain.s:  dex
;! args: -f raw -o {out} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {file:loud.s} {dir}/missing.s {src} {file:fails.s} {file:loud.s} {file:plain.s}
;! exit: 1
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: {dir}/missing.s: No such file or directory
;! stderr: <stdin>:1:10: fatal error: nofile.h: No such file or directory
;! stderr: compilation terminated.
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! out-hex: E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 E8 C8 E8 C8 CA
 inx
