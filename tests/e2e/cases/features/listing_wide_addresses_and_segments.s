; The listing's columns as they are made by hand: places padded to the widest (a line
; number of two digits), addresses of six to eight hex digits (a row of data that
; crosses $10000000 goes on with eight), the names of all four segments, a label-only
; line, and a row of exactly eight bytes.
;! file w.s:  *= $FFFFFF8
;! file w.s:  .byt 1, 2, 3, 4, 5, 6, 7, 8, 9
;! file w.s: last:
;! file w.s:
;! file w.s:
;! file w.s:
;! file w.s:
;! file w.s:  .data
;! file w.s:  *= $1234567
;! file w.s: d: .word $BEEF : .byt 1, 2, 3, 4, 5, 6
;! file w.s:  .zero
;! file w.s: z: .byt 7
;! file w.s:  .bss
;! file w.s:  *= $42
;! file w.s:  .byt 0, 0, 0, 0, 0, 0, 0, 0
;! args: -o {out} --listing out.lst w.s
;! stderr-any
;! text out.lst: w.s:2:  TEXT FFFFFF8  01 02 03 04 05 06 07 08   .byt 1, 2, 3, 4, 5, 6, 7, 8, 9
;! text out.lst:         TEXT 10000000  09
;! text out.lst: w.s:3:  TEXT 10000001                           last:
;! text out.lst: w.s:10: DATA 1234567  EF BE 01 02 03 04 05 06  d: .word $BEEF : .byt 1, 2, 3, 4, 5, 6
;! text out.lst: w.s:12: ZERO 000000  07                       z: .byt 7
;! text out.lst: w.s:15: BSS  000042  00 00 00 00 00 00 00 00   .byt 0, 0, 0, 0, 0, 0, 0, 0
