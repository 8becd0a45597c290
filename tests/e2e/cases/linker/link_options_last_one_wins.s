; Two link options, group 5 then page 3: both are reported, the last one holds.
;! program: kestrel-link
;! args: -o {out} {file:two.o65}
;! file-hex two.o65: 01 00 6F 36 35 00 00 90 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! file-hex two.o65: 07 0A 01 05 00 00 00 07 0A 02 03 00 00 00 00
;! file-hex two.o65: EA 60 00 00 00 00 00 00
;! stderr: {dir}/two.o65 will be linked in group 5
;! stderr: {dir}/two.o65 will be linked to page $03
;! out-hex: 50 41 54 43 48 03 00 00 00 02 EA 60 45 4F 46
