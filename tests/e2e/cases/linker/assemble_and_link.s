; Sources assembled with kestrel and linked: calls through externs, a page-bound library
; and an IPS block that refers to a name of the library.
; main (unconstrained) lands in the tightest free interval, after the block in page 1
; ($C18004): its own jmp is moved there, its jsr and jsl get the library's addresses. The library is bound to page 5: print $C50001, far_entry
; $C50002. The block at $C18000 calls print; its word extern is patched.
;! step: kestrel -o {dir}/main.o65 {src}
;! step: kestrel -o {dir}/lib.o65 {file:lib.s}
;! step: kestrel -I -o {dir}/block.ips {file:block.s}
;! file lib.s:  .link page 5
;! file lib.s:  .byt $FF
;! file lib.s: print:  rts
;! file lib.s: far_entry:  nop : rtl
;! file block.s:  *= $C18000
;! file block.s: hook:  jsr print : rts
;! program: kestrel-link
;! args: -o {out} {dir}/main.o65 {dir}/lib.o65 {dir}/block.ips
;! stderr: {dir}/lib.o65 will be linked to page $05
;! out-hex: 50 41 54 43 48
;! out-hex: 01 80 04 00 0A 20 01 00 22 02 00 C5 4C 04 80
;! out-hex: 05 00 00 00 04 FF 60 EA 6B
;! out-hex: 01 80 00 00 04 20 01 00 60
;! out-hex: 45 4F 46
start:  jsr print
        jsl far_entry
        jmp start
