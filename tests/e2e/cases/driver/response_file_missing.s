; A response file that cannot be opened stays a name, as gcc and ld keep it: it is
; reported as a missing input and the other inputs are assembled.
;! args: -f raw -o {out} {src} @{dir}/missing.txt
;! exit: 1
;! stderr: @{dir}/missing.txt: No such file or directory
;! out-hex: EA
 nop
