; A forward anonymous reference at the end of one file is defined by the first "+"
; of the next file. The branch resolves, but no generated name is exported or listed.
;! args: -o {out} {src} {file:second.s}
;! file second.s: + rts
;! exit: 0
;! out-hex: 01 00 6F 36 35 00 00 90 00 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: D0 00 60
;! out-hex: 00 00 00 00 00 00
 bne +
