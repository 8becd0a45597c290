;! args: -I --outformat raw -o {out} {src}
;! out-hex: EA
 nop
