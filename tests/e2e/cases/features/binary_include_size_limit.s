; One .incbin reads at most 16 MiB: a larger file is refused whole, while a part of it
; within the limit is read. (The step makes a file of 16 MiB and one byte.)
;! file big.s:  .res $1000000, 1
;! file big.s:  .byt 2
;! step: kestrel -q -f raw -o {dir}/big.bin {file:big.s}
;! args: --include-dir {dir} -f raw -o {out} {src}
;! exit: 1
;! stderr: Error: .incbin "big.bin": 16777217 bytes are more than 16777216
;! out-hex: 01 02
    .incbin "big.bin"
    .incbin "big.bin", $FFFFFF, 2
