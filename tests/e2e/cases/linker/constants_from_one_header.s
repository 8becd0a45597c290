; A header of equates included by two modules: both export its constants with the same
; values, both are placed, and every reference to a constant keeps its value: at
; $C08000, `sta INIDISP` is 8D 00 21 and `lda #SCREEN_ON` A9 0F 00. A constant that a
; module of no bytes exports resolves another module's reference to it, unmoved too
; (`ldx #COUNT`).
;! step: kestrel -o {dir}/main.o65 {src}
;! step: kestrel -o {dir}/show.o65 {file:show.s}
;! step: kestrel -o {dir}/counts.o65 {file:counts.s}
;! file hw.inc: INIDISP = $2100
;! file hw.inc: SCREEN_ON = $0F
;! file show.s: #include "hw.inc"
;! file show.s:         .link page 2
;! file show.s: show:   stz INIDISP
;! file show.s:         rtl
;! file counts.s: COUNT = 7
;! program: kestrel-link
;! args: -o {out} {dir}/main.o65 {dir}/show.o65 {dir}/counts.o65
;! stderr: {dir}/show.o65 will be linked to page $02
;! out-hex: 50 41 54 43 48
;! out-hex: 00 80 00 00 0E A9 0F 00 8D 00 21 A2 07 00 22 00 00 C2 6B
;! out-hex: 02 00 00 00 04 9C 00 21 6B
;! out-hex: 45 4F 46
#include "hw.inc"
reset:  lda #SCREEN_ON
        sta INIDISP
        ldx #COUNT
        jsl show
        rtl
