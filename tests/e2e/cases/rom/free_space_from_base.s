; --free-from-base takes the free space from the base ROM: every run of at least 256
; bytes of the fill byte. The base holds a run of 297 $EA bytes at $0003 and one of 197
; at $1003; only the first counts, so the module lands at $C00003.
;! step: kestrel -f raw -o {dir}/base.bin {file:base.s}
;! step: kestrel -o {dir}/main.o65 {src}
;! file base.s:  *= 0
;! file base.s:  .nop 300
;! file base.s:  *= $1000
;! file base.s:  .nop 200
;! file base.s:  *= $7FFF
;! file base.s:  .byt 0
;! program: kestrel-link
;! args: -o {out} --base {dir}/base.bin --image {dir}/game.sfc --fill $EA --free-from-base {dir}/main.o65
;! out-hex: 50 41 54 43 48 00 00 03 00 02 AA BB 45 4F 46
        .byt $AA, $BB
