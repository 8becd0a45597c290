; --track-widths: rep and sep with a constant operand switch the immediate sizes as
; .al/.as/.xl/.xs do: bit $20 the accumulator, bit $10 the index registers. An operand
; that names a label switches nothing. Without the option, only the directives do.
;! file src/sub/modes.h: #define EIGHT_BIT_A sep #$20
;! file src/main.s: #include "sub/modes.h"
;! file src/main.s: flags = $30
;! file src/main.s:  EIGHT_BIT_A
;! file src/main.s:  lda #$80
;! file src/main.s:  ldx #$80
;! file src/main.s:  sep #$10
;! file src/main.s:  ldy #1
;! file src/main.s:  rep #flags
;! file src/main.s:  lda #2
;! file src/main.s:  rep #$30
;! file src/main.s:  lda #3
;! file src/main.s:  ldx #4
;! args: --track-widths -f raw -o {out} src/main.s
;! stderr-any
;! out-hex: E2 20  A9 80  A2 80 00  E2 10  A0 01  C2 30  A9 02  C2 30  A9 03 00  A2 04 00
