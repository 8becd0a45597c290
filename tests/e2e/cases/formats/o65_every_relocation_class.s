; Every relocation class, to TEXT, to DATA and to undefined names; high entries keep
; the low byte and seg entries the low 16 bits of the full value (of the addend for a
; name), and undefined names are indexed in the order low, word, long, high, seg.
;! args: -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 90 00 00 18 00 34 12 05 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: 01 00 34 12 00 00 00 35 12 00 05 34 01 12 01 00 02 00 00 00 00 00 12 56
;! out-hex: 01 00 00 00 00
;! out-hex: 03 00 65 78 74 31 00 65 78 74 32 00 65 78 74 33 00
;! out-hex: 01 82 02 83 02 C2 03 C3 03 22 01 23 01 42 FF 01 43 44 01 A2 45 23 01 A3 34 12
;! out-hex: 01 80 00 00 02 C0 01 00 03 20 00 00 01 40 02 00 34 01 A0 01 00 9A 78 00
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 5A 82 02 80 02 00 00
;! out-hex: 02 00 63 6F 64 65 00 02 00 00 74 61 62 6C 65 00 03 34 12
;! stderr: Labels in the TEXT segment:
;! stderr:  0000 code
;! stderr: Labels in the DATA segment:
;! stderr:  1234 table
;! stderr: Externs in the TEXT segment:
;! stderr:  0010 !ext1+2
;! stderr:  0012 @ext2
;! stderr:  0015 <ext1
;! stderr:  0016 >ext3+4660
;! stderr:  0017 ^ext2+5666970
;! stderr: Externs in the DATA segment:
;! stderr:  1237 !ext3
    .data
    *=$1234
table .byt 1
    .word code, ext3
    .text
code .word code+1, table
    .long code, table+1
    .byt <code+5, <table
    .byt >code+$1FF, >table+$10
    .byt ^code+$12345, ^table
    .word ext1+2
    .long ext2
    .byt <ext1, >ext3+$1234, ^ext2+$56789A
