; The first branch just reaches in the first pass; lengthening the seven branches inside
; its span pushes it out of reach in the second pass, which would need a third.
;! args: -J -f raw -o {out} {src}
;! exit: 255
;! stderr: Error: Three-pass jump fixing not supported, sorry
;! out: absent
        bne target
        beq far : beq far : beq far : beq far : beq far : beq far : beq far
        .nop 93
target: nop
        .nop 100
far:    nop
