;! args: -f raw -o{out} {src}
;! out-hex: EA
 nop
