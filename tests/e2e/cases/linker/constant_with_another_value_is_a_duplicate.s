; A constant exported again with another value, or a constant's name exported as a TEXT
; label, is reported like any duplicate global: the module is left out whole, and the
; run ends with status 1.
;! step: kestrel -o {dir}/one.o65 {src}
;! step: kestrel -o {dir}/two.o65 {file:two.s}
;! step: kestrel -o {dir}/three.o65 {file:three.s}
;! file two.s: INIDISP = $2101
;! file two.s: other:  rts
;! file three.s: INIDISP: rts
;! program: kestrel-link
;! args: -o {out} {dir}/one.o65 {dir}/two.o65 {dir}/three.o65
;! exit: 1
;! stderr: O65 linker: ERROR: Symbol "INIDISP" defined by object "{dir}/two.o65" is already present in object "{dir}/one.o65"
;! stderr: O65 linker: ERROR: Symbol "INIDISP" defined by object "{dir}/three.o65" is already present in object "{dir}/one.o65"
;! out-hex: 50 41 54 43 48 00 80 00 00 03 8D 00 21 45 4F 46
INIDISP = $2100
        sta INIDISP
