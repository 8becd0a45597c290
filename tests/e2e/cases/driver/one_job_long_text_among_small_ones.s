; One job at a time, a small input whose headers make its text longer than a pipe holds
; comes between two small inputs: it is read as it comes (nothing waits for ever on the
; full pipe), and every message still comes in input order, the preprocessor's before
; the assembler's. The middle input's text is 1.6 MB: a header that includes itself
; twice, eight levels deep, makes 256 lines of 1024 statements.
;! env: KESTREL_JOBS=1
;! file long.s:  .byt "xy
;! file long.s: #define A nop : nop : nop : nop : nop : nop : nop : nop
;! file long.s: #define B A : A : A : A : A : A : A : A
;! file long.s: #define E B : B : B : B : B : B : B : B : B : B : B : B : B : B : B : B
;! file long.s: #include "twice.h"
;! file long.s:  ldx (
;! file twice.h: #if __INCLUDE_LEVEL__ < 9
;! file twice.h: #include "twice.h"
;! file twice.h: #include "twice.h"
;! file twice.h: #else
;! file twice.h:  E
;! file twice.h: #endif
;! file last.s:  dex
;! file last.s:  ldy (
;! args: -f raw -o {out} {src} {file:long.s} {file:last.s}
;! exit: 1
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: <stdin>:1:7: warning: missing terminating " character
;! stderr: Error: '(' is invalid parameter for 'ldx' in current context (0 choices).
;! stderr: Error: '(' is invalid parameter for 'ldy' in current context (0 choices).
;! out-size: 262149
;! out-at 0: E8 78 79 0A EA
;! out-at 262147: EA CA
;! timeout: 120
 inx
 lda (
