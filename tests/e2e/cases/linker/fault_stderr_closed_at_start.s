; Started with standard error closed, kestrel-link must not let the output take
; descriptor 2: its messages would be written into the patch.
;! program: kestrel-link
;! args: -o {out} {file:one.o65}
;! file-hex one.o65: 01 00 6F 36 35 00 00 90 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! file-hex one.o65: 07 0A 02 40 00 00 00 00 6B 00 00 00 00 00 00
;! close: 2
;! exit: 1
;! out-hex: 50 41 54 43 48 45 4F 46
