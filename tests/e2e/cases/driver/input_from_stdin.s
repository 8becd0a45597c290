; "-" and the empty name both read standard input; the second read finds it at its end.
;! args: -f raw -o {out} - {src} ''
;! stdin:  lda #2
;! out-hex: A9 02 00 EA
 nop
