; --locations puts gcc's "file:line: " before every message about the source: the
; original file and line, a header's own lines naming the header (found in the
; source's directory), and for a reference resolved at the end of the pass (a branch
; out of range, an undefined branch target) the line of the reference. Messages that
; are about the output, and the listing, carry no place.
;! file src/sub/defs.h: #define GAP 200
;! file src/sub/defs.h:  bra nowhere
;! file src/main.s: #include "sub/defs.h"
;! file src/main.s: start: lda #1
;! file src/main.s:  .frob x
;! file src/main.s:  lda (1
;! file src/main.s:  bne far
;! file src/main.s:  .nop GAP
;! file src/main.s: far: .byt 256
;! file src/main.s: start: rts
;! args: --locations -f raw -o {out} src/main.s
;! exit: 1
;! stderr: src/main.s:3: Error: What is 'x' - previous token: '.frob'?
;! stderr: src/main.s:4: Error: '(1' is invalid parameter for 'lda' in current context (0 choices).
;! stderr: src/main.s:7: Syntax error at ''
;! stderr: src/main.s:8: Error: Label 'start' already defined
;! stderr: src/sub/defs.h:2: Error: Unresolved short relative 'nowhere'
;! stderr: src/main.s:5: Error: Short jump out of range (200)
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  00CF far
;! stderr:  0002 start
;! stderr: Externs in the TEXT segment:
;! stderr:  0001 \x01nowhere
