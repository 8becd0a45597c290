; A directory is not an empty source: its read error is reported, the others assembled.
;! args: -f raw -o {out} {dir} {src}
;! exit: 1
;! stderr: {dir}: Is a directory
;! out-hex: EA
 nop
