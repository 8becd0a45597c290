; Relocation offsets count from address -1, never from the segment's base: an entry at
; $8002 has the distance $8003, written as 129 bytes 255 and then 5.
;! args: -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 90 00 80 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: 00 AD 00 80
;! out-hex: 00 00
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF 05 82 00
;! out-hex: 00
;! out-hex: 01 00 73 74 61 72 74 00 02 00 80
;! stderr: Labels in the TEXT segment:
;! stderr:  8000 start
*=$8000
start .byt 0
    lda start
