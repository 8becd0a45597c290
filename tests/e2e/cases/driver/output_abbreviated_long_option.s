; "outp" is a unique prefix of output; the object goes to that file.
;! args: -f raw --outp={out} {src}
;! out-hex: EA
 nop
