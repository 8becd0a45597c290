; Each segment writes its global records, then its extern records (low, word, long),
; then its data records. Symbol numbers are little-endian and folded to 22 bits; high
; and bank-byte references to names cannot be carried and get no record.
;! args: -I -o {out} {src}
;! exit: 1
;! out-hex: 50 41 54 43 48
;! out-hex: 00 00 02 00 09 73 74 61 72 74 00 00 80 00
;! out-hex: 00 00 01 00 08 65 78 74 00 08 90 00 01
;! out-hex: 00 00 01 00 08 65 78 74 00 03 90 00 02
;! out-hex: 00 00 01 00 08 66 61 72 00 05 90 00 03
;! out-hex: 00 90 00 00 0B 01 02 03 00 00 01 00 00 00 12 00
;! out-hex: 00 80 00 00 01 EA
;! out-hex: 45 4F 46
;! stderr: Error: Hi-byte-type externs aren't supported in IPS format.
;! stderr: Error: Segment-type externs aren't supported in IPS format.
;! stderr: Labels in the TEXT segment:
;! stderr:  C08000 start
;! stderr: Externs in the TEXT segment:
;! stderr:  9003 !ext
;! stderr:  9005 @far+1
;! stderr:  9008 <ext
;! stderr:  9009 >ext+4660
;! stderr:  900A ^ext
*=$9000
    .byt 1, 2, 3
    .word ext
    .long far+1
    .byt <ext
    .byt >ext+$1234, ^ext
*=$C08000
start nop
