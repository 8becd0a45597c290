; Several inputs assembled with preprocessor jobs at once, the output on standard output
; and the low descriptors free, so the jobs' files take the descriptor numbers that the
; keeper of a job hands on as the preprocessor's own: none may be lost on the way.
;! env: KESTREL_JOBS=3
;! close: 3
;! close: 4
;! close: 5
;! close: 6
;! args: -f raw {src} {file:second.s} {file:third.s} {src}
;! file second.s:  inx
;! file third.s: #define V 7
;! file third.s:  lda #V
;! stdout-hex: EA A9 07 00 E8 A9 07 00 EA A9 07 00
 nop
 lda #7
