; A name assigned a constant is absolute: a number, a name that is itself a constant, or
; the difference of two labels of one segment. References to it get no relocation entry
; (only `jmp entry2` has one) and it is exported with segment number 1. A single label
; plus a constant stays relative to that label's segment, also when assigned in another
; segment (`alias`: listed under DATA, exported with segment number 2). Operand sizes do
; not change: `lda io` is absolute-sized.
;! args: -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 90 00 00 0F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: 8D 00 21  A2 05 00  AD 00 42  A9 0F 00  4C 03 00
;! out-hex: 00 00
;! out-hex: 0E 82 00
;! out-hex: 00
;! out-hex: 08 00
;! out-hex: 49 4E 49 44 49 53 50 00 01 00 21  65 6E 64 00 02 0F 00
;! out-hex: 65 6E 74 72 79 32 00 02 03 00  69 6F 00 01 00 42  6B 00 01 05 00
;! out-hex: 6C 65 6E 00 01 0F 00  73 74 61 72 74 00 02 00 00
;! out-hex: 61 6C 69 61 73 00 02 00 00
;! stderr: Labels in the TEXT segment:
;! stderr:  2100 INIDISP
;! stderr:  000F end
;! stderr:  0003 entry2
;! stderr:  4200 io
;! stderr:  0005 k
;! stderr:  000F len
;! stderr:  0000 start
;! stderr: Labels in the DATA segment:
;! stderr:  0000 alias
INIDISP = $2100
k = 5
start:  sta INIDISP
        ldx #k
        lda io                  ; defined further down
        lda #len
        jmp entry2
end:
len = end - start
entry2 = start + 3
io = $4200
        .data
alias = start
