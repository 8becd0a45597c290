; An O65 object cut short (here after the opcode of `jsl far`) and two objects written
; one after the other in one file are damaged: each is reported, naming the file, and
; contributes no module at all; the sound object is linked, and the run ends with
; status 1.
;! step: kestrel -o {dir}/good.o65 {src}
;! file-hex cut.o65: 01 00 6F 36 35 00 00 90 00 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00 22
;! file-hex twice.o65: 01 00 6F 36 35 00 00 90 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00 02 00 00 00 00 01 00 74 77 6F 00 02 00 00
;! file-hex twice.o65: 01 00 6F 36 35 00 00 90 00 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00 22 00 00 00 01 00 66 61 72 00 02 C0 00 00 00 00 01 00 73 74 61 72 74 00 02 00 00
;! program: kestrel-link
;! args: -o {out} {file:cut.o65} {dir}/good.o65 {file:twice.o65}
;! exit: 1
;! stderr: Error: {dir}/cut.o65: damaged O65 object: the file ends early
;! stderr: Error: {dir}/twice.o65: damaged O65 object: 70 bytes follow its end
;! out-hex: 50 41 54 43 48 00 80 00 00 01 01 45 4F 46
good: .byt 1
