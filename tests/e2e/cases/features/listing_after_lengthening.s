; With -J the listing is that of the last pass: the lengthened branch (beq over a brl)
; is listed once, with its final bytes, and the addresses after it have moved. A .nop
; filler is listed in rows of 8 bytes.
;! file src/j.s: a: bne far
;! file src/j.s:  .nop 20
;! file src/j.s:  .nop 200
;! file src/j.s: far: rts
;! args: -J -f raw -o {out} --listing out.lst src/j.s
;! stderr-any
;! text out.lst: src/j.s:1: TEXT 000000  F0 03 82 DC 00           a: bne far
;! text out.lst: src/j.s:2: TEXT 000005  80 12 EA EA EA EA EA EA   .nop 20
;! text out.lst:            TEXT 00000D  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000015  EA EA EA EA
;! text out.lst: src/j.s:3: TEXT 000019  82 C5 00 EA EA EA EA EA   .nop 200
;! text out.lst:            TEXT 000021  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000029  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000031  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000039  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000041  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000049  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000051  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000059  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000061  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000069  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000071  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000079  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000081  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000089  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000091  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 000099  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 0000A1  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 0000A9  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 0000B1  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 0000B9  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 0000C1  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 0000C9  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 0000D1  EA EA EA EA EA EA EA EA
;! text out.lst:            TEXT 0000D9  EA EA EA EA EA EA EA EA
;! text out.lst: src/j.s:4: TEXT 0000E1  60                       far: rts
;! out-size: 226
;! out-at 0: F0 03 82 DC 00 80 12 EA
;! out-at 25: 82 C5 00 EA
;! out-at 225: 60
