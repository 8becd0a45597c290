; A relocation distance of 2^31 or more is not positive for a reader that keeps it in a
; signed 32-bit number: it is reported, and the true distance is still written, so the
; table holds no 0 before its end and a reader adding steps modulo 2^32 lands right.
; $80000000 is $80000001 from -1: 8454660 steps of 254, then 9.
;! args: -o {out} {src}
;! exit: 1
;! out-size: 8454741
;! out-at 0: 01 00 6F 36 35 00 00 B0 00 00 00 80 02 00 00 00
;! out-at 61: 00 00 01 00 00 00 65 78 74 00 FF FF FF FF
;! out-at 8454727: FF FF FF FF 09 80 00 00 00 00 00 00 00 00
;! stderr: Eep, diff=-2147483647
;! stderr: Externs in the TEXT segment:
;! stderr:  80000000 !ext
*=$80000000
    .word ext
