; Started with standard error closed, the program must not let the output file take
; descriptor 2: the listing and the warning would be written into the output.
;! args: -f raw -o {out} {src}
;! close: 2
;! out-hex: EA
start: nop
