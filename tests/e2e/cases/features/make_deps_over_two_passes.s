; --make-deps gathers the headers of every input in every pass: with -J, the second
; pass adds nothing new, so each name is still listed once; with -E (the next case) the
; rule is written for the preprocessed output.
;! file src/sub/defs.h: #define GAP 200
;! file src/j.s: #include "sub/defs.h"
;! file src/j.s: a: bne far
;! file src/j.s:  .nop GAP
;! file src/j.s: far: rts
;! args: -J -f raw -o {dir}/j.bin --make-deps j.d src/j.s
;! stderr-any
;! text j.d: {dir}/j.bin: \
;! text j.d:  src/j.s \
;! text j.d:  src/sub/defs.h
;! text j.d: 
;! text j.d: src/sub/defs.h:
