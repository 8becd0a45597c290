; A preprocessor may write its output before it has read all of its input (this fake gcc
; writes 1.5 MB first, then copies its input). The input is fed to it while it is read,
; so what it writes meanwhile is taken and kept: nothing waits for ever, and the text
; is assembled in order. The input, made by a first step, is 1.6 MB (256 lines of
; 1024 statements): more than a pipe holds.
;! file gen.s: #define A nop : nop : nop : nop
;! file gen.s: #define B A : A : A : A
;! file gen.s: #define C B : B : B : B
;! file gen.s: #define D C : C : C : C
;! file gen.s: #define E D : D : D : D
;! file gen.s: #include "r256.h"
;! file line.h:  E
;! file r4.h: #include "line.h"
;! file r4.h: #include "line.h"
;! file r4.h: #include "line.h"
;! file r4.h: #include "line.h"
;! file r16.h: #include "r4.h"
;! file r16.h: #include "r4.h"
;! file r16.h: #include "r4.h"
;! file r16.h: #include "r4.h"
;! file r64.h: #include "r16.h"
;! file r64.h: #include "r16.h"
;! file r64.h: #include "r16.h"
;! file r64.h: #include "r16.h"
;! file r256.h: #include "r64.h"
;! file r256.h: #include "r64.h"
;! file r256.h: #include "r64.h"
;! file r256.h: #include "r64.h"
;! step: kestrel -E -o {dir}/big.s {dir}/gen.s
;! file fake/gcc: #!/bin/sh
;! file fake/gcc: yes ' inx' | head -n 300000
;! file fake/gcc: exec cat
;! executable: fake/gcc
;! env: PATH={dir}/fake:/usr/bin:/bin
;! args: -f raw -o {out} {dir}/big.s
;! out-size: 562144
;! out-at 0: E8
;! out-at 299999: E8 EA
;! out-at 562143: EA
;! timeout: 120
