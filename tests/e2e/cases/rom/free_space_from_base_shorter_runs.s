; The run length of --free-from-base can be given: with 128, the run of 197 $EA bytes
; at $1003 is free too, and as the tighter fit it takes the module.
;! step: kestrel -f raw -o {dir}/base.bin {file:base.s}
;! step: kestrel -o {dir}/main.o65 {src}
;! file base.s:  *= 0
;! file base.s:  .nop 300
;! file base.s:  *= $1000
;! file base.s:  .nop 200
;! file base.s:  *= $7FFF
;! file base.s:  .byt 0
;! program: kestrel-link
;! args: -o {out} --base {dir}/base.bin --image {dir}/game.sfc --fill $EA --free-from-base=128 {dir}/main.o65
;! out-hex: 50 41 54 43 48 00 10 03 00 02 AA BB 45 4F 46
        .byt $AA, $BB
