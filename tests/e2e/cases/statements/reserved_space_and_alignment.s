; ".res n[, fill]" emits n bytes of fill (0 by default) and ".align n[, fill]" fills up
; to the next multiple of n, a power of two; in BSS and ZERO only the position moves,
; so nothing is stored there. Counts and fills are constants; bad ones emit nothing.
;! args: -f raw -o {out} {src}
;! exit: 1
    .byt 1
    .res 3
    .res 2, $FF
    .align 4, $EA
;! out-hex: 01 00 00 00 FF FF EA EA
    .byt 2
    .align 4
    .align 1
    .res 0
    .align 8
;! out-hex: 02 00 00 00 00 00 00 00
count = 2
    .res count * 2, 'x'
;! out-hex: 78 78 78 78
    .bss
buf .res 10
    .align 256
page .res 1
    .zero
ptr .res 2
    .align 16, 1
tmp .res 1
    .text
    .res -1
;! stderr: Error: .res count -1 is out of range (0 to 16777216 bytes)
    .res 1, 256
;! stderr: Error: .res fill 256 is not a byte (-128 to 255)
    .align 3
;! stderr: Error: .align 3 is not a power of two from 1 to 16777216
    .align 0
;! stderr: Error: .align 0 is not a power of two from 1 to 16777216
    .res
;! stderr: Error: '' is invalid parameter for '.res' in current context (0 choices).
    .res 1 2
;! stderr: Error: '1 2' is invalid parameter for '.res' in current context (0 choices).
    .align 2, 0, 0
;! stderr: Error: '2, 0, 0' is invalid parameter for '.align' in current context (0 choices).
    .res <4
;! stderr: Error: '<4' is invalid parameter for '.res' in current context (0 choices).
    .res later
;! stderr: Error: Undefined label "later" in expression - got "later"
;! stderr: Error: Expression must be const - got "later"
later .byt 3
;! out-hex: 03
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  0002 count
;! stderr:  0014 later
;! stderr: Labels in the ZERO segment:
;! stderr:  0000 ptr
;! stderr:  0010 tmp
;! stderr: Labels in the  BSS segment:
;! stderr:  0000 buf
;! stderr:  0100 page
