; A link option with fewer than four number bytes asks for group 0; a kind of 7 is
; ignored. The one module of group 0 lands where it fits most tightly: $C08000.
;! program: kestrel-link
;! args: -o {out} {file:short.o65}
;! file-hex short.o65: 01 00 6F 36 35 00 00 90 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! file-hex short.o65: 05 0A 01 09 00 07 0A 07 01 00 00 00 00
;! file-hex short.o65: 6B 00 00 00 00 00 00
;! stderr: {dir}/short.o65 will be linked in group 0
;! out-hex: 50 41 54 43 48 00 80 00 00 01 6B 45 4F 46
