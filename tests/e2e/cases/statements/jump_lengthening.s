; With --jumps, short branches that do not reach are assembled long in a second pass:
; bne becomes beq over a brl, bra becomes brl. A filler whose size depends on that
; growth moves a one-byte nop onto a marked position, which cannot be lengthened.
;! args: -J -f raw -o {out} {src}
;! exit: 1
start:
    bne far
after:
    .nop after-start
    nop
    nop
    nop
    beq near
    bra far
there:
    *= there+108
near:
far:
;! out-hex: F0 03 82 79 00
;! out-hex: 80 03 EA EA EA
;! out-hex: EA EA EA
;! out-hex: F0 6F
;! out-hex: 82 6C 00
;! stderr: Error: REL8-fixing when
;! stderr: - Parameter count (1) is not 2
;! stderr: - Opcode: (1)<$EA
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  0005 after
;! stderr:  007E far
;! stderr:  007E near
;! stderr:  0000 start
;! stderr:  0012 there
