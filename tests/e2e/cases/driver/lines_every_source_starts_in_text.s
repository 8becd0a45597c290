; The first source ends in DATA; the second still starts in TEXT.
;! args: -f raw -o {out} {file:first.s} {src}
;! file first.s:  nop
;! file first.s:  .data
;! file first.s:  .byt 1
;! out-hex: EA E8 01 02
 inx
 .data
 .byt 2
