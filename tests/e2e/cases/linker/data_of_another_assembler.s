; The DATA of an object that kestrel did not write is linked like kestrel's own: its
; relocation offsets count from DATA's base - 1, and it lies right after TEXT. This one
; is what `xa -R -bt 4096 -bd 8192` makes of
;     start:  lda table
;             ldx #<ptr
;             rts
;             .data
;     table:  .byt 1, 2
;     ptr:    .word start
;             .word table
; Placed at $C08000, DATA follows at $C08006: `lda table` becomes `lda $8006`, and the
; words in DATA become $8000 and $8006.
;! file-hex xa.o65: 01 00 6F 36 35 00 00 00 00 10 06 00 00 20 06 00 00 40 00 00 04 00 00 00 00 00 00
;! file-hex xa.o65: AD 00 20 A2 02 60 01 02 00 10 00 20 00 00 02 83 03 23 00 03 82 02 83 00 03 00 73
;! file-hex xa.o65: 74 61 72 74 00 02 00 10 74 61 62 6C 65 00 03 00 20 70 74 72 00 03 02 20
;! program: kestrel-link
;! args: -o {out} {file:xa.o65}
;! out-hex: 50 41 54 43 48 00 80 00 00 0C AD 06 80 A2 08 60 01 02 00 80 06 80 45 4F 46
