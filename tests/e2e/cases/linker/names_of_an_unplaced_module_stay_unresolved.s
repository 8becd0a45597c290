; far.o65 is bound to page $40 and cannot be placed: its global far has no address, so
; the references to it are reported as unresolved (naming that module), keep their
; addends (lda far+2 stays AD 02 00, the DATA word stays 00 00), are listed under the
; map's unresolved references, and the run ends with status 1. The map shows a module's
; DATA on a line of its own, right after its TEXT, placed or not.
;! step: kestrel -o {dir}/user.o65 {src}
;! step: kestrel -o {dir}/far.o65 {file:far.s}
;! file far.s:  .link page $40
;! file far.s:  nop
;! file far.s: far:    rtl
;! file far.s:  .data
;! file far.s:  .byt 9
;! program: kestrel-link
;! args: -o {out} --map {dir}/linked.map {dir}/user.o65 {dir}/far.o65
;! exit: 1
;! stderr: {dir}/far.o65 will be linked to page $40
;! stderr: ERROR: Page 40 is totally empty.
;! stderr: O65 linker: Symbol 'far' still undefined: its module {dir}/far.o65 could not be placed
;! stderr: O65 linker: Still 1 undefined symbol(s)
;! stderr: O65 linker: Module {dir}/far.o65 is still without address
;! stderr: Symbol far is still not defined
;! out-hex: 50 41 54 43 48 00 80 00 00 0A AD 02 00 22 00 00 00 60 00 00 45 4F 46
;! text linked.map: Modules, by address:
;! text linked.map:   address  size    segment  module
;! text linked.map:   $C08000  $00008  TEXT     {dir}/user.o65
;! text linked.map:   $C08008  $00002  DATA     {dir}/user.o65
;! text linked.map:   (none)   $00002  TEXT     {dir}/far.o65 (not placed)
;! text linked.map:   (none)   $00001  DATA     {dir}/far.o65 (not placed)
;! text linked.map:
;! text linked.map: Globals, by address:
;! text linked.map:   $C08000  start
;! text linked.map:   $C08008  table
;! text linked.map:
;! text linked.map: Unresolved references:
;! text linked.map:   far in {dir}/user.o65
;! text linked.map:
;! text linked.map: Free space per page ('.' free, '+' partly free, '#' used, 1 KiB a character):
;! text linked.map:   $00 ################################+...............................  32758 free
;! text linked.map:   $01 ................................................................  65536 free
;! text linked.map:   $02 ................................................................  65536 free
;! text linked.map:   $03 ................................................................  65536 free
;! text linked.map:   $04 ................................................................  65536 free
;! text linked.map:   $05 ................................................................  65536 free
;! text linked.map:   $06 ................................................................  65536 free
;! text linked.map:   $07 ................................................................  65536 free
;! text linked.map:   $08 ................................................................  65536 free
;! text linked.map:   $09 ................................................................  65536 free
;! text linked.map:   $0A ................................................................  65536 free
;! text linked.map:   $0B ................................................................  65536 free
;! text linked.map:   $0C ................................................................  65536 free
;! text linked.map:   $0D ................................................................  65536 free
;! text linked.map:   $0E ................................................................  65536 free
;! text linked.map:   $0F ................................................................  65536 free
;! text linked.map:   $10 ................................................................  65536 free
;! text linked.map:   $11 ................................................................  65536 free
;! text linked.map:   $12 ................................................................  65536 free
;! text linked.map:   $13 ................................................................  65536 free
;! text linked.map:   $14 ................................................................  65536 free
;! text linked.map:   $15 ................................................................  65536 free
;! text linked.map:   $16 ................................................................  65536 free
;! text linked.map:   $17 ................................................................  65536 free
;! text linked.map:   $18 ................................................................  65536 free
;! text linked.map:   $19 ................................................................  65536 free
;! text linked.map:   $1A ................................................................  65536 free
;! text linked.map:   $1B ................................................................  65536 free
;! text linked.map:   $1C ................................................................  65536 free
;! text linked.map:   $1D ................................................................  65536 free
;! text linked.map:   $1E ................................................................  65536 free
;! text linked.map:   $1F ................................................................  65536 free
;! text linked.map:   $20 ................................................................  65536 free
;! text linked.map:   $21 ................................................................  65536 free
;! text linked.map:   $22 ................................................................  65536 free
;! text linked.map:   $23 ................................................................  65536 free
;! text linked.map:   $24 ................................................................  65536 free
;! text linked.map:   $25 ................................................................  65536 free
;! text linked.map:   $26 ................................................................  65536 free
;! text linked.map:   $27 ................................................................  65536 free
;! text linked.map:   $28 ................................................................  65536 free
;! text linked.map:   $29 ................................................................  65536 free
;! text linked.map:   $2A ................................................................  65536 free
;! text linked.map:   $2B ................................................................  65536 free
;! text linked.map:   $2C ................................................................  65536 free
;! text linked.map:   $2D ................................................................  65536 free
;! text linked.map:   $2E ................................................................  65536 free
;! text linked.map:   $2F ................................................................  65536 free
;! text linked.map:   $30 ................................................................  65536 free
;! text linked.map:   $31 ................................................................  65536 free
;! text linked.map:   $32 ................................................................  65536 free
;! text linked.map:   $33 ................................................................  65536 free
;! text linked.map:   $34 ................................................................  65536 free
;! text linked.map:   $35 ................................................................  65536 free
;! text linked.map:   $36 ................................................................  65536 free
;! text linked.map:   $37 ................................................................  65536 free
;! text linked.map:   $38 ................................................................  65536 free
;! text linked.map:   $39 ................................................................  65536 free
;! text linked.map:   $3A ................................................................  65536 free
;! text linked.map:   $3B ................................................................  65536 free
;! text linked.map:   $3C ................................................................  65536 free
;! text linked.map:   $3D ................................................................  65536 free
;! text linked.map:   $3E ................................................................  65536 free
;! text linked.map:   $3F ................................................................  65536 free
start:  lda far+2
        jsl far
        rts
        .data
table:  .word far
