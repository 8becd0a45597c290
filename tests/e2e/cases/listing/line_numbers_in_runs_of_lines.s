; Runs of listed lines count their line numbers on, through a number growing by a digit
; (9, 10) and a carry (19, 20), and a header in between breaks the run.
;! file src/h.h:  tax
;! file src/t.s: #include "h.h"
;! file src/t.s: #define A 1
;! file src/t.s: ; filler
;! file src/t.s:
;! file src/t.s: #define B 2
;! file src/t.s: #if 0
;! file src/t.s:  lda #1
;! file src/t.s: #endif
;! file src/t.s:  nop
;! file src/t.s:  nop
;! file src/t.s: #include "h.h"
;! file src/t.s:
;! file src/t.s: #ifdef A
;! file src/t.s: #define C 3
;! file src/t.s: #endif
;! file src/t.s: ; more filler
;! file src/t.s: #undef B
;! file src/t.s:
;! file src/t.s:  inx
;! file src/t.s:  iny
;! file src/t.s:  dex
;! args: -I -o {out} --listing out.lst src/t.s
;! stderr-any
;! text out.lst: src/h.h:1:  TEXT 000000  AA                        tax
;! text out.lst: src/t.s:9:  TEXT 000001  EA                        nop
;! text out.lst: src/t.s:10: TEXT 000002  EA                        nop
;! text out.lst: src/h.h:1:  TEXT 000003  AA                        tax
;! text out.lst: src/t.s:19: TEXT 000004  E8                        inx
;! text out.lst: src/t.s:20: TEXT 000005  C8                        iny
;! text out.lst: src/t.s:21: TEXT 000006  CA                        dex
