; The run length of --free-from-base can be given: with 128, a base whose only run of
; $EA bytes is 197 long (at $0003) has free space there, which the default of 256 would
; not count.
;! step: kestrel -f raw -o {dir}/base.bin {file:base.s}
;! step: kestrel -o {dir}/main.o65 {src}
;! file base.s:  .nop 200
;! file base.s:  *= $7FFF
;! file base.s:  .byt 0
;! program: kestrel-link
;! args: -o {out} --base {dir}/base.bin --image {dir}/game.sfc --fill $EA --free-from-base=128 {dir}/main.o65
;! out-hex: 50 41 54 43 48 00 00 03 00 02 AA BB 45 4F 46
        .byt $AA, $BB
