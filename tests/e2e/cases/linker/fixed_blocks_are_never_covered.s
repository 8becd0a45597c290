; Placement leaves the bytes of IPS blocks alone: with a block at $018000, the two
; modules bound to page 1 are packed around it ($C10000 and $C18010), not over it.
;! step: kestrel -I -o {dir}/block.ips {file:block.s}
;! step: kestrel -o {dir}/big.o65 {src}
;! step: kestrel -o {dir}/small.o65 {file:small.s}
;! file block.s:  *= $C18000
;! file block.s:  .byt 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16
;! file small.s:  .link page 1
;! file small.s:  .byt 16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1
;! program: kestrel-link
;! args: -o {out} {dir}/block.ips {dir}/big.o65 {dir}/small.o65
;! stderr: {dir}/big.o65 will be linked to page $01
;! stderr: {dir}/small.o65 will be linked to page $01
;! out-size: 32823
;! out-at 5: 01 80 00 00 10 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10
;! out-at 26: 01 00 00 80 00 EA
;! out-at 32798: EA 01 80 10 00 10 10 0F 0E
;! out-at 32820: 45 4F 46
        .link page 1
        nop
        *= $7FFF
        nop
