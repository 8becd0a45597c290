; --locations and --listing together: messages about references resolved at the end of
; the pass name the lines of the references (one in a header), and the listing lists the
; same lines with the bytes stored in spite of the errors (a "*=" line from its new place).
;! file src/gap.h: later: .byt 1 : bra start
;! file src/m.s: start: lda #1 : bne far
;! file src/m.s:  *= $90 : nop
;! file src/m.s: #include "gap.h"
;! file src/m.s: far: rts
;! args: --locations -f raw -o {out} --listing out.lst src/m.s
;! exit: 1
;! stderr: src/m.s:1: Error: Short jump out of range (143)
;! stderr: src/gap.h:1: Error: Short jump out of range (-148)
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  0094 far
;! stderr:  0091 later
;! stderr:  0000 start
;! text out.lst: src/m.s:1:   TEXT 000000  A9 01 00 D0 8F           start: lda #1 : bne far
;! text out.lst: src/m.s:2:   TEXT 000090  EA                        *= $90 : nop
;! text out.lst: src/gap.h:1: TEXT 000091  01 80 6C                 later: .byt 1 : bra start
;! text out.lst: src/m.s:4:   TEXT 000094  60                       far: rts
;! out-size: 149
;! out-at 144: EA 01 80 6C 60
