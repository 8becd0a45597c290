; Without -o the object goes to standard output.
;! args: -f raw {src}
;! stdout-hex: A9 01 00 EA
 lda #1
 nop
