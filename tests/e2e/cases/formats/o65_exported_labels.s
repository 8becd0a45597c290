; Labels of all four segments go into one exported list: TEXT, DATA, ZERO, BSS, each by
; scope key and then by name. A file that ends inside two nested scopes keeps the labels
; of the outer one (key 1); the innermost is closed and its labels are gone. A label
; value above $FFFF is exported with its low 16 bits in 16-bit mode.
;! args: -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 90 00 00 04 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: EA EA EA EA 01
;! out-hex: 00 00 00 00
;! out-hex: 07 00
;! out-hex: 62 69 67 00 02 56 34  6D 61 69 6E 00 02 00 00
;! out-hex: 69 6E 6E 65 72 00 02 01 00  6F 74 68 65 72 00 02 02 00
;! out-hex: 64 61 74 00 03 00 00  7A 70 00 05 00 00  62 75 66 00 04 00 00
;! stderr: Labels in the TEXT segment:
;! stderr:  123456 big
;! stderr:  0000 main
;! stderr:  0001 +inner
;! stderr:  0002 +other
;! stderr: Labels in the DATA segment:
;! stderr:  0000 dat
;! stderr: Labels in the ZERO segment:
;! stderr:  0000 zp
;! stderr: Labels in the  BSS segment:
;! stderr:  0000 buf
    .text
main nop
big = main + $123456
    .data
dat .byt 1
    .zero
zp .byt 2
    .bss
buf .byt 3
    .text
    .(
inner nop
other nop
    .(
deep nop
