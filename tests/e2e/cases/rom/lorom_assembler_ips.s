; kestrel's IPS output under --rom-mapping lorom: record offsets, global values and
; extern addresses are the file offsets of their CPU addresses, ($bank AND $7F) x $8000
; + (address AND $7FFF). A run that crosses into a bank's window at $8000 is cut there,
; since its file offsets jump back: the bytes at $817FFF and $818000 go to $FFFF and $8000.
;! args: --rom-mapping lorom -I -o {out} {src}
;! stderr-any:
;! out-hex: 50 41 54 43 48
;! out-hex: 00 00 02 00 09 65 6E 74 72 79 00 FF FF 00
;! out-hex: 00 00 01 00 0B 65 78 74 65 72 6E 00 01 80 00 02
;! out-hex: 00 FF FF 00 01 EA
;! out-hex: 00 80 00 00 03 20 00 00
;! out-hex: 45 4F 46
        *= $817FFF
entry:  nop
        jsr extern
