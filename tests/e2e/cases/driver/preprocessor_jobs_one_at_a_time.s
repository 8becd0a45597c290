; The run of the case beside this one with one preprocessor job at a time: the same
; messages in the same order, the same bytes (the two cases differ in this comment and
; in the number of jobs only).
;! env: KESTREL_JOBS=1
;! args: -f raw -o {out} {src} {dir}/missing.s {file:fails.s} {file:redefines.s} {file:plain.s} {src}
;! file fails.s: #include "nofile.h"
;! file fails.s:  nop
;! file redefines.s: #define X 1
;! file redefines.s: #define X 2
;! file redefines.s:  lda #X
;! file redefines.s:  bne
;! file plain.s:  inx
;! exit: 1
;! stderr: <stdin>:25:7: warning: missing terminating " character
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: {dir}/missing.s: No such file or directory
;! stderr: <stdin>:1:10: fatal error: nofile.h: No such file or directory
;! stderr: compilation terminated.
;! stderr: <stdin>:2: warning: "X" redefined
;! stderr: <stdin>:1: note: this is the location of the previous definition
;! stderr: Error: '' is invalid parameter for 'bne' in current context (0 choices).
;! stderr: <stdin>:25:7: warning: missing terminating " character
;! stderr: Error: '(' is invalid parameter for 'lda' in current context (0 choices).
;! out-hex: 61 62 0A A9 02 00 E8 61 62 0A
 .byt "ab
 lda (
