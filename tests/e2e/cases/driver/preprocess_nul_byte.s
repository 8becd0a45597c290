; A NUL byte in a source does not stop the assembler; the preprocessor drops it with a
; warning of its own.
;! args: -f raw -o {out} {file:nul.s}
;! file-hex nul.s: 20 6E 6F 70 00 0A 20 69 6E 78 0A
;! stderr-any
;! out-hex: EA E8
