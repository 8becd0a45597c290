; A constant above $FFFF makes the object 32-bit, so that it is exported with all its
; bits: no linker adds a base to it, and a value cut to 16 bits would reach the modules
; that use it wrong. (A relative label above $FFFF alone does not switch the mode.)
;! args: -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 B0 00 00 00 00 01 00 00 00
;! out-hex: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: EA
;! out-hex: 00 00 00 00
;! out-hex: 00
;! out-hex: 00
;! out-hex: 01 00 00 00 57 52 41 4D 00 01 00 20 7E 00
;! stderr: Labels in the TEXT segment:
;! stderr:  7E2000 WRAM
WRAM = $7E2000
        nop
