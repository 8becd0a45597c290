; A response file that opens but cannot be read (a directory here) is reported and adds
; no names.
;! args: -f raw -o {out} {src} @{dir}
;! exit: 1
;! stderr: @{dir}: Is a directory
;! out-hex: EA
 nop
