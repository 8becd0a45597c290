; An unknown format is reported and the earlier choice stays; the error sets status 1.
;! args: -f raw -f bin -o {out} {src}
;! exit: 1
;! stderr: Error: Unknown output format `bin'
;! out-hex: EA
 nop
