; "lda #<label" with a 16-bit accumulator relocates only the low byte; the high byte
; of the immediate is 0. "#>" and "#^" keep the low part of the value in their entry,
; and a name nobody defines is an extern of the same class.
;! args: -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 90 00 00 0D 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: A9 0C 00  A9 00 00  A2 00 00  A9 00 00  60
;! out-hex: 01 00 65 78 74 00
;! out-hex: 02 22 03 42 0C 03 A2 0C 00 03 20 00 00 00
;! out-hex: 00
;! out-hex: 01 00 6C 61 62 65 6C 00 02 0C 00
;! stderr: Labels in the TEXT segment:
;! stderr:  000C label
;! stderr: Externs in the TEXT segment:
;! stderr:  000A <ext
    lda #<label
    lda #>label
    ldx #^label
    lda #<ext
label: rts
