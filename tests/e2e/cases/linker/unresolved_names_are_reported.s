; A name no module exports keeps the bytes it was read with, is reported three times
; (while resolving, in the module's count, and in the final list), and gives status 1.
; A name exported only from BSS (RAM, never placed) is not visible to other modules.
;! step: kestrel -o {dir}/user.o65 {src}
;! step: kestrel -o {dir}/ram.o65 {file:ram.s}
;! file ram.s:  .bss
;! file ram.s: in_bss: .byt 1
;! program: kestrel-link
;! args: -o {out} {dir}/user.o65 {dir}/ram.o65
;! exit: 1
;! stderr: O65 linker: Symbol 'nowhere' still undefined
;! stderr: O65 linker: Symbol 'in_bss' still undefined
;! stderr: O65 linker: Still 2 undefined symbol(s)
;! stderr: Symbol nowhere is still not defined
;! stderr: Symbol in_bss is still not defined
;! out-hex: 50 41 54 43 48 00 80 00 00 06 AD 00 00 AD 00 00 45 4F 46
        lda nowhere
        lda in_bss
