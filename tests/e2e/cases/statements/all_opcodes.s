; Every instruction of the 65816 in every addressing mode it has, with its bytes.
; Operands: direct page $12, absolute $1234, long $123456, immediates #$1234 (16-bit)
; or #$12 (8-bit after .as/.xs). Labels hold constant values, so their references
; are fixups whose final bytes the raw image shows.
;! args: -f raw -o {out} {src}
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  123456 far
;! stderr:  1234 target
target = $1234
far = $123456

; adc in all fifteen modes
    adc #$1234
;! out-hex: 69 34 12
    adc $12
;! out-hex: 65 12
    adc $12,x
;! out-hex: 75 12
    adc ($12)
;! out-hex: 72 12
    adc ($12,x)
;! out-hex: 61 12
    adc ($12),y
;! out-hex: 71 12
    adc [$12]
;! out-hex: 67 12
    adc [$12],y
;! out-hex: 77 12
    adc $1234
;! out-hex: 6D 34 12
    adc $1234,x
;! out-hex: 7D 34 12
    adc $1234,y
;! out-hex: 79 34 12
    adc $123456
;! out-hex: 6F 56 34 12
    adc $123456,x
;! out-hex: 7F 56 34 12
    adc $12,s
;! out-hex: 63 12
    adc ($12,s),y
;! out-hex: 73 12

; and
    and #$1234
;! out-hex: 29 34 12
    and $12
;! out-hex: 25 12
    and $12,x
;! out-hex: 35 12
    and ($12)
;! out-hex: 32 12
    and ($12,x)
;! out-hex: 21 12
    and ($12),y
;! out-hex: 31 12
    and [$12]
;! out-hex: 27 12
    and [$12],y
;! out-hex: 37 12
    and $1234
;! out-hex: 2D 34 12
    and $1234,x
;! out-hex: 3D 34 12
    and $1234,y
;! out-hex: 39 34 12
    and $123456
;! out-hex: 2F 56 34 12
    and $123456,x
;! out-hex: 3F 56 34 12
    and $12,s
;! out-hex: 23 12
    and ($12,s),y
;! out-hex: 33 12

; cmp
    cmp #$1234
;! out-hex: C9 34 12
    cmp $12
;! out-hex: C5 12
    cmp $12,x
;! out-hex: D5 12
    cmp ($12)
;! out-hex: D2 12
    cmp ($12,x)
;! out-hex: C1 12
    cmp ($12),y
;! out-hex: D1 12
    cmp [$12]
;! out-hex: C7 12
    cmp [$12],y
;! out-hex: D7 12
    cmp $1234
;! out-hex: CD 34 12
    cmp $1234,x
;! out-hex: DD 34 12
    cmp $1234,y
;! out-hex: D9 34 12
    cmp $123456
;! out-hex: CF 56 34 12
    cmp $123456,x
;! out-hex: DF 56 34 12
    cmp $12,s
;! out-hex: C3 12
    cmp ($12,s),y
;! out-hex: D3 12

; eor
    eor #$1234
;! out-hex: 49 34 12
    eor $12
;! out-hex: 45 12
    eor $12,x
;! out-hex: 55 12
    eor ($12)
;! out-hex: 52 12
    eor ($12,x)
;! out-hex: 41 12
    eor ($12),y
;! out-hex: 51 12
    eor [$12]
;! out-hex: 47 12
    eor [$12],y
;! out-hex: 57 12
    eor $1234
;! out-hex: 4D 34 12
    eor $1234,x
;! out-hex: 5D 34 12
    eor $1234,y
;! out-hex: 59 34 12
    eor $123456
;! out-hex: 4F 56 34 12
    eor $123456,x
;! out-hex: 5F 56 34 12
    eor $12,s
;! out-hex: 43 12
    eor ($12,s),y
;! out-hex: 53 12

; lda
    lda #$1234
;! out-hex: A9 34 12
    lda $12
;! out-hex: A5 12
    lda $12,x
;! out-hex: B5 12
    lda ($12)
;! out-hex: B2 12
    lda ($12,x)
;! out-hex: A1 12
    lda ($12),y
;! out-hex: B1 12
    lda [$12]
;! out-hex: A7 12
    lda [$12],y
;! out-hex: B7 12
    lda $1234
;! out-hex: AD 34 12
    lda $1234,x
;! out-hex: BD 34 12
    lda $1234,y
;! out-hex: B9 34 12
    lda $123456
;! out-hex: AF 56 34 12
    lda $123456,x
;! out-hex: BF 56 34 12
    lda $12,s
;! out-hex: A3 12
    lda ($12,s),y
;! out-hex: B3 12

; ora
    ora #$1234
;! out-hex: 09 34 12
    ora $12
;! out-hex: 05 12
    ora $12,x
;! out-hex: 15 12
    ora ($12)
;! out-hex: 12 12
    ora ($12,x)
;! out-hex: 01 12
    ora ($12),y
;! out-hex: 11 12
    ora [$12]
;! out-hex: 07 12
    ora [$12],y
;! out-hex: 17 12
    ora $1234
;! out-hex: 0D 34 12
    ora $1234,x
;! out-hex: 1D 34 12
    ora $1234,y
;! out-hex: 19 34 12
    ora $123456
;! out-hex: 0F 56 34 12
    ora $123456,x
;! out-hex: 1F 56 34 12
    ora $12,s
;! out-hex: 03 12
    ora ($12,s),y
;! out-hex: 13 12

; sbc
    sbc #$1234
;! out-hex: E9 34 12
    sbc $12
;! out-hex: E5 12
    sbc $12,x
;! out-hex: F5 12
    sbc ($12)
;! out-hex: F2 12
    sbc ($12,x)
;! out-hex: E1 12
    sbc ($12),y
;! out-hex: F1 12
    sbc [$12]
;! out-hex: E7 12
    sbc [$12],y
;! out-hex: F7 12
    sbc $1234
;! out-hex: ED 34 12
    sbc $1234,x
;! out-hex: FD 34 12
    sbc $1234,y
;! out-hex: F9 34 12
    sbc $123456
;! out-hex: EF 56 34 12
    sbc $123456,x
;! out-hex: FF 56 34 12
    sbc $12,s
;! out-hex: E3 12
    sbc ($12,s),y
;! out-hex: F3 12

; sta (no immediate)
    sta $12
;! out-hex: 85 12
    sta $12,x
;! out-hex: 95 12
    sta ($12)
;! out-hex: 92 12
    sta ($12,x)
;! out-hex: 81 12
    sta ($12),y
;! out-hex: 91 12
    sta [$12]
;! out-hex: 87 12
    sta [$12],y
;! out-hex: 97 12
    sta $1234
;! out-hex: 8D 34 12
    sta $1234,x
;! out-hex: 9D 34 12
    sta $1234,y
;! out-hex: 99 34 12
    sta $123456
;! out-hex: 8F 56 34 12
    sta $123456,x
;! out-hex: 9F 56 34 12
    sta $12,s
;! out-hex: 83 12
    sta ($12,s),y
;! out-hex: 93 12

; shifts and rotates: accumulator, dp, dp,x, abs, abs,x
    asl
;! out-hex: 0A
    asl $12
;! out-hex: 06 12
    asl $12,x
;! out-hex: 16 12
    asl $1234
;! out-hex: 0E 34 12
    asl $1234,x
;! out-hex: 1E 34 12
    lsr
;! out-hex: 4A
    lsr $12
;! out-hex: 46 12
    lsr $12,x
;! out-hex: 56 12
    lsr $1234
;! out-hex: 4E 34 12
    lsr $1234,x
;! out-hex: 5E 34 12
    rol
;! out-hex: 2A
    rol $12
;! out-hex: 26 12
    rol $12,x
;! out-hex: 36 12
    rol $1234
;! out-hex: 2E 34 12
    rol $1234,x
;! out-hex: 3E 34 12
    ror
;! out-hex: 6A
    ror $12
;! out-hex: 66 12
    ror $12,x
;! out-hex: 76 12
    ror $1234
;! out-hex: 6E 34 12
    ror $1234,x
;! out-hex: 7E 34 12

; inc and dec: accumulator, dp, dp,x, abs, abs,x
    inc
;! out-hex: 1A
    inc $12
;! out-hex: E6 12
    inc $12,x
;! out-hex: F6 12
    inc $1234
;! out-hex: EE 34 12
    inc $1234,x
;! out-hex: FE 34 12
    dec
;! out-hex: 3A
    dec $12
;! out-hex: C6 12
    dec $12,x
;! out-hex: D6 12
    dec $1234
;! out-hex: CE 34 12
    dec $1234,x
;! out-hex: DE 34 12

; bit: immediate (accumulator width), dp, dp,x, abs, abs,x
    bit #$1234
;! out-hex: 89 34 12
    bit $12
;! out-hex: 24 12
    bit $12,x
;! out-hex: 34 12
    bit $1234
;! out-hex: 2C 34 12
    bit $1234,x
;! out-hex: 3C 34 12

; index registers: immediates of index width, dp, indexed, abs
    cpx #$1234
;! out-hex: E0 34 12
    cpx $12
;! out-hex: E4 12
    cpx $1234
;! out-hex: EC 34 12
    cpy #$1234
;! out-hex: C0 34 12
    cpy $12
;! out-hex: C4 12
    cpy $1234
;! out-hex: CC 34 12
    ldx #$1234
;! out-hex: A2 34 12
    ldx $12
;! out-hex: A6 12
    ldx $12,y
;! out-hex: B6 12
    ldx $1234
;! out-hex: AE 34 12
    ldx $1234,y
;! out-hex: BE 34 12
    ldy #$1234
;! out-hex: A0 34 12
    ldy $12
;! out-hex: A4 12
    ldy $12,x
;! out-hex: B4 12
    ldy $1234
;! out-hex: AC 34 12
    ldy $1234,x
;! out-hex: BC 34 12
    stx $12
;! out-hex: 86 12
    stx $12,y
;! out-hex: 96 12
    stx $1234
;! out-hex: 8E 34 12
    sty $12
;! out-hex: 84 12
    sty $12,x
;! out-hex: 94 12
    sty $1234
;! out-hex: 8C 34 12

; stz, trb, tsb
    stz $12
;! out-hex: 64 12
    stz $12,x
;! out-hex: 74 12
    stz $1234
;! out-hex: 9C 34 12
    stz $1234,x
;! out-hex: 9E 34 12
    trb $12
;! out-hex: 14 12
    trb $1234
;! out-hex: 1C 34 12
    tsb $12
;! out-hex: 04 12
    tsb $1234
;! out-hex: 0C 34 12

; jumps and calls
    jmp $1234
;! out-hex: 4C 34 12
    jmp $123456
;! out-hex: 5C 56 34 12
    jmp ($1234)
;! out-hex: 6C 34 12
    jmp ($1234,x)
;! out-hex: 7C 34 12
    jml [$1234]
;! out-hex: DC 34 12
    jsl $123456
;! out-hex: 22 56 34 12
    jsr $1234
;! out-hex: 20 34 12
    jsr ($1234,x)
;! out-hex: FC 34 12

; block moves: two bytes in the order written (comma optional), or one word low byte first
    mvn $01,$02
;! out-hex: 54 01 02
    mvn $01 $02
;! out-hex: 54 01 02
    mvn $0102
;! out-hex: 54 02 01
    mvp $7E,$7F
;! out-hex: 44 7E 7F
    mvp $7E7F
;! out-hex: 44 7F 7E

; pea with and without "#", pei with and without parentheses
    pea $1234
;! out-hex: F4 34 12
    pea #$1234
;! out-hex: F4 34 12
    pei ($12)
;! out-hex: D4 12
    pei $12
;! out-hex: D4 12

; one-byte immediates that need the "#"
    brk #$12
;! out-hex: 00 12
    cop #$12
;! out-hex: 02 12
    rep #$30
;! out-hex: C2 30
    sep #$20
;! out-hex: E2 20
    db #$42
;! out-hex: 42 42

; implied instructions
    clc
    cld
    cli
    clv
    dex
    dey
    inx
    iny
    nop
;! out-hex: 18 D8 58 B8 CA 88 E8 C8 EA
    pha
    phb
    phd
    phk
    php
    phx
    phy
;! out-hex: 48 8B 0B 4B 08 DA 5A
    pla
    plb
    pld
    plp
    plx
    ply
;! out-hex: 68 AB 2B 28 FA 7A
    rti
    rtl
    rts
    sec
    sed
    sei
    stp
;! out-hex: 40 6B 60 38 F8 78 DB
    tax
    tay
    tcd
    tcs
    tdc
    tsc
    tsx
    txa
    txs
    txy
    tya
    tyx
;! out-hex: AA A8 5B 1B 7B 3B BA 8A 9A 9B 98 BB
    wai
    xba
    xce
;! out-hex: CB EB FB

; 8-bit accumulator immediates after .as, back to 16 bits after .al
.as
    lda #$12
;! out-hex: A9 12
    adc #$12
;! out-hex: 69 12
    bit #$12
;! out-hex: 89 12
    lda #<target
;! out-hex: A9 34
    ldx #$12
;! out-hex: A2 12 00
.al
    lda #$12
;! out-hex: A9 12 00

; 8-bit index immediates after .xs, back to 16 bits after .xl
.xs
    ldx #$12
;! out-hex: A2 12
    ldy #$12
;! out-hex: A0 12
    cpx #$12
;! out-hex: E0 12
    cpy #$12
;! out-hex: C0 12
    lda #$12
;! out-hex: A9 12 00
.xl
    ldy #$12
;! out-hex: A0 12 00

; sizes from constants: the smallest mode that holds the value
    lda $12,y
;! out-hex: B9 12 00
    lda -1
;! out-hex: A5 FF
    jsl $1234
;! out-hex: 22 34 12 00

; forced sizes: "<", ">", "^" byte, "!" word, "@" long, on constants and labels
    lda !$12
;! out-hex: AD 12 00
    lda @$12
;! out-hex: AF 12 00 00
    lda <target
;! out-hex: A5 34
    lda >target
;! out-hex: A5 12
    lda ^far
;! out-hex: A5 12
    lda !far
;! out-hex: AD 56 34
    lda @target
;! out-hex: AF 34 12 00
    jmp @target
;! out-hex: 5C 34 12 00
    lda <far,x
;! out-hex: B5 56

; labels: never used for size choice, so absolute; label plus constant as addend
    lda target
;! out-hex: AD 34 12
    lda far,x
;! out-hex: BD 56 34
    lda target+2
;! out-hex: AD 36 12
    lda target-1,y
;! out-hex: B9 33 12
    lda (target+2),y
;! out-hex: B1 36
    lda #target
;! out-hex: A9 34 12
    jml [target]
;! out-hex: DC 34 12
    jsl far+1
;! out-hex: 22 57 34 12

; branches to anonymous labels, forward (+) and backward (-)
-   bra -
;! out-hex: 80 FE
    bcc +
+   bcs +
+   beq ++
    bmi -
;! out-hex: 90 00 B0 00 F0 02 30 F6
++  bne -
;! out-hex: D0 F4
--  bpl +
    bvc --
+   bvs -
;! out-hex: 10 02 50 FC 70 EE
    brl +
+   per +
+   brl -
;! out-hex: 82 00 00 62 00 00 82 E5 FF
