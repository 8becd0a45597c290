; far.o65 is bound to page $40 and cannot be placed: its global far has no address, so
; the references to it are reported as unresolved (naming that module), keep their
; addends (lda far+2 stays AD 02 00) and the run ends with status 1.
;! step: kestrel -o {dir}/user.o65 {src}
;! step: kestrel -o {dir}/far.o65 {file:far.s}
;! file far.s:  .link page $40
;! file far.s:  nop
;! file far.s: far:    rtl
;! program: kestrel-link
;! args: -o {out} {dir}/user.o65 {dir}/far.o65
;! exit: 1
;! stderr: {dir}/far.o65 will be linked to page $40
;! stderr: ERROR: Page 40 is totally empty.
;! stderr: O65 linker: Symbol 'far' still undefined: its module {dir}/far.o65 could not be placed
;! stderr: O65 linker: Still 1 undefined symbol(s)
;! stderr: O65 linker: Module {dir}/far.o65 is still without address
;! stderr: Symbol far is still not defined
;! out-hex: 50 41 54 43 48 00 80 00 00 08 AD 02 00 22 00 00 00 60 45 4F 46
start:  lda far+2
        jsl far
        rts
