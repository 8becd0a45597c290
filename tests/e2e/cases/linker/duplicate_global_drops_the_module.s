; Two objects that export the same TEXT label: the second is reported and dropped,
; bytes and all, and the run ends with status 1.
;! step: kestrel -o {dir}/one.o65 {src}
;! step: kestrel -o {dir}/two.o65 {file:two.s}
;! file two.s: shared: .byt 2
;! file two.s: other: .byt 3
;! program: kestrel-link
;! args: -o {out} {dir}/one.o65 {dir}/two.o65
;! exit: 1
;! stderr: O65 linker: ERROR: Symbol "shared" defined by object "{dir}/two.o65" is already present in object "{dir}/one.o65"
;! out-hex: 50 41 54 43 48 00 80 00 00 01 01 45 4F 46
shared: .byt 1
