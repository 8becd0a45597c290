; With --jumps, a .nop filler's own jump is never marked: it always reaches, since its
; distance is fixed by the count. A filler of 110 to 129 bytes assembles as it does
; without --jumps, also in the second pass that the marked bne asks for.
;! args: -J -f raw -o {out} {src}
;! exit: 0
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  00F4 far
;! out-hex: F0 03 82 EF 00
;! out-hex: 80 6C
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: 80 7F
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
;! out-hex: EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
 bne far
 .nop 110
 .nop 129
far:
