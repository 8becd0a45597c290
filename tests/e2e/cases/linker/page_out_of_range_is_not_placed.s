; A module bound to page $40 cannot be placed: it gets no address and no record, the
; link step reports it, and the run ends with status 1.
;! program: kestrel-link
;! args: -o {out} {file:high.o65}
;! file-hex high.o65: 01 00 6F 36 35 00 00 90 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! file-hex high.o65: 07 0A 02 40 00 00 00 00
;! file-hex high.o65: 6B 00 00 00 00 00 00
;! exit: 1
;! stderr: {dir}/high.o65 will be linked to page $40
;! stderr: ERROR: Page 40 is totally empty.
;! stderr: O65 linker: Module {dir}/high.o65 is still without address
;! out-hex: 50 41 54 43 48 45 4F 46
