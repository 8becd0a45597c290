; Jump correction cannot read standard input twice: an error, but the input is assembled.
;! args: -J -f raw -o {out} -
;! stdin:  nop
;! exit: 1
;! stderr: Error: --jumps can't be used with stdin-input!
;! out-hex: EA
