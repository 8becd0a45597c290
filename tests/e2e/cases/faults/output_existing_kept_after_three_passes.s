; A run that fails after assembling leaves an existing output file as it was.
;! file out: kept
;! args: -J -f raw -o {out} {src}
;! exit: 255
;! stderr: Error: Three-pass jump fixing not supported, sorry
;! out-hex: 6B 65 70 74 0A
        bne target
        beq far : beq far : beq far : beq far : beq far : beq far : beq far
        .nop 93
target: nop
        .nop 100
far:    nop
