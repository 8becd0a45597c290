; "jml" to a name nobody defines is an extern record of size 3 in an IPS patch, as for
; "jmp @"; to a label of the source, its final address.
;! args: -I -o {out} {src}
;! out-hex: 50 41 54 43 48
;! out-hex: 00 00 02 00 09 73 74 61 72 74 00 00 00 00
;! out-hex: 00 00 01 00 08 66 61 72 00 01 00 00 03
;! out-hex: 00 00 00 00 08 5C 00 00 00 5C 00 00 00
;! out-hex: 45 4F 46
;! stderr: Labels in the TEXT segment:
;! stderr:  0000 start
;! stderr: Externs in the TEXT segment:
;! stderr:  0001 @far
start: jml far
    jml start
