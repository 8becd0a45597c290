; Segments are listed TEXT, DATA, ZERO, BSS (the name padded to four characters), the
; labels of each by name; values above $FFFF print all their digits.
;! args: -o {out} {src}
;! stderr: Labels in the TEXT segment:
;! stderr:  0001 alpha
;! stderr:  123456 big
;! stderr:  0000 zulu
;! stderr: Labels in the DATA segment:
;! stderr:  0000 table
;! stderr: Labels in the ZERO segment:
;! stderr:  0000 ptr
;! stderr: Labels in the  BSS segment:
;! stderr:  0000 buffer
.bss
buffer:
.zero
ptr:
.data
table:
.text
zulu: nop
alpha: nop
big = $123456
