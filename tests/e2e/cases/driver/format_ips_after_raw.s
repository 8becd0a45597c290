; Later format options override earlier ones: -I after -f raw writes IPS.
;! args: -f raw -I -o {out} {src}
;! out-hex: 50 41 54 43 48  00 00 00 00 01 EA  45 4F 46
 nop
