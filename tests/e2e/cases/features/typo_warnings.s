; The warnings that catch typos, on a program of two files. -W all: a label without a
; colon one letter away from an instruction that nothing uses ("wia"), a rep/sep that
; the width directives contradict at the next immediate, bytes stored over stored bytes.
; -W undefined (not in -W all): every name left for the linker, once, at its first
; reference. A label written with a colon, or one that is used, is no suspect; after a
; label, or a plp, what rep/sep said no longer counts.
;! file main.s: start:
;! file main.s:     sep #$20
;! file main.s:     lda #1
;! file main.s:     wia
;! file main.s:     jsr helpr
;! file main.s:     jsr helper
;! file main.s: lad: rep #$10
;! file main.s:     .xl
;! file main.s:     ldx #2
;! file main.s:     php
;! file main.s:     sep #$20
;! file main.s:     plp
;! file main.s:     lda #4
;! file main.s:     sep #$30
;! file main.s: entry .as
;! file main.s:     lda #3
;! file main.s: ina
;! file main.s:     bra ina
;! file main.s:     jmp far_away
;! file util.s: helper: rts
;! file util.s:     lda buffer
;! file util.s:     jsr helpr
;! file util.s:     *= 1
;! file util.s:     .byt 1, 2
;! args: -W all -W undefined --locations --quiet -o {out} main.s util.s
;! stderr: main.s:3: Warning: 16-bit immediate, but 'sep #$20' made the accumulator 8-bit (add .as after it, or use --track-widths)
;! stderr: util.s:5: Warning: Storing over bytes already stored at $0001 of TEXT
;! stderr: main.s:5: Warning: 'helpr' is not defined here: it is left for the linker
;! stderr: main.s:19: Warning: 'far_away' is not defined here: it is left for the linker
;! stderr: util.s:2: Warning: 'buffer' is not defined here: it is left for the linker
;! stderr: main.s:4: Warning: Label 'wia' is one letter away from the instruction 'wai' and never used: is it a misspelt instruction?
