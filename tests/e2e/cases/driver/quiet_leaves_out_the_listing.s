; --quiet (-q, or any prefix such as --qu) leaves out the symbol listing, so that the
; messages stand alone; the output is written as always.
;! args: --qu -f raw -o {out} {src}
;! exit: 1
;! stderr: Error: Unresolved short relative 'nowhere'
;! stderr: Warning: Labels are not written into a RAW file.
;! out-hex: EA 80 00
start: nop
    bra nowhere
