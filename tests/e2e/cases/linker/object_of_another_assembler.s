; An O65 object that kestrel did not write counts its relocation offsets as the format
; does, from the segment's base - 1. This one is what `xa -R` makes of
;     start:  jsr sub
;             lda #<table
;             ldx #>table
;             rts
;     sub:    lda table
;             rts
;     table:  .byt 1, 2
; (TEXT at $1000, no assembler-name option): its word, low and high entries are applied
; where it is placed, at $C08000, so `jsr sub` becomes `jsr $8008`.
;! file-hex xa.o65: 01 00 6F 36 35 00 00 00 00 10 0E 00 00 04 00 00 00 40 00 00 04 00 00 00 00 00 00
;! file-hex xa.o65: 20 08 10 A9 0C A2 10 60 AD 0C 10 60 01 02 00 00 02 82 03 22 02 42 0C 03 82 00 00
;! file-hex xa.o65: 03 00 73 74 61 72 74 00 02 00 10 73 75 62 00 02 08 10 74 61 62 6C 65 00 02 0C 10
;! program: kestrel-link
;! args: -o {out} {file:xa.o65}
;! out-hex: 50 41 54 43 48 00 80 00 00 0E 20 08 80 A9 0C A2 80 60 AD 0C 80 60 01 02 45 4F 46
