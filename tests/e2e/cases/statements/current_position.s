; "*" where an operand or a term starts is the position of the statement's first byte,
; the same for every "*" of the statement; after a term it still multiplies, and "*="
; still sets the position (also from "*" itself). A position inside a nested scope is
; never an unused label.
;! args: -W unused-label -I -o {out} {src}
;! out-hex: 50 41 54 43 48
;! out-hex: 00 00 02 00 09 73 74 61 72 74 00 00 80 00
;! out-hex: 00 00 02 00 05 78 00 04 80 00
;! out-hex: 00 80 00 00 0B 80 FE 4C 02 80 05 80 06 80 04 80
;! out-hex: 00 80 0D 00 05 A9 06 00 D0 FC
;! out-hex: 45 4F 46
;! stderr: Labels in the TEXT segment:
;! stderr:  8000 start
;! stderr:  8004 x
    *= $8000
start: bra *
    x = * + 2
    jmp *
    .word *, * + 1, x
    * = * + 2
    lda #2*3
.(
    bne * - 2
.)
