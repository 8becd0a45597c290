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
    lda 