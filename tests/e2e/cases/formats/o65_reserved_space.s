; In an O65 object, ".res" and ".align" in TEXT are bytes of the segment; in BSS they
; only move the position, so BSS keeps length 0 while its labels have their addresses
; and a word reference to one is relocated against BSS (segment 4).
;! args: -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 90 00 00 06 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: 01 01 00 00 03 00
;! out-hex: 00 00
;! out-hex: 05 84 00
;! out-hex: 00
;! out-hex: 02 00 63 6F 64 65 00 02 00 00 62 75 66 00 04 03 00
;! stderr: Labels in the TEXT segment:
;! stderr:  0000 code
;! stderr: Labels in the  BSS segment:
;! stderr:  0003 buf
code .res 2, 1
    .align 4
    .word buf
    .bss
    .res 3
buf .res 16
