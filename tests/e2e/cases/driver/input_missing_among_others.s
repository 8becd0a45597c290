; A missing input is reported and skipped; the other inputs are assembled and written.
;! args: -f raw -o {out} {dir}/missing.s {src} {file:second.s}
;! file second.s:  inx
;! exit: 1
;! stderr: {dir}/missing.s: No such file or directory
;! out-hex: EA E8
 nop
