; --listing lists every line that emitted bytes or defined a label, with its file and
; line (a header's lines name the header), segment, address, final bytes and text.
; The addresses and bytes are those of the patch's data record: $008000, $1C bytes.
; The fixups show their values (jsr helper: 20 15 80; lda table,x: BD 0B 80), and the
; ten bytes of the table go on in a second row.
;! file src/sub/defs.h: #define VALUE $12
;! file src/sub/defs.h: #define PORT $2100
;! file src/sub/table.h: table:
;! file src/sub/table.h:  .byt 1, 2, 3, 4, 5, 6, 7, 8, 9, 10
;! file src/main.s: #include "sub/defs.h"
;! file src/main.s:  *= $8000
;! file src/main.s: start: lda #VALUE ; load
;! file src/main.s:  jsr helper : sta PORT
;! file src/main.s: loop: bra loop
;! file src/main.s: #include "sub/table.h"
;! file src/helper.s: #include "sub/defs.h"
;! file src/helper.s: helper: ldx #VALUE
;! file src/helper.s:  lda table,x
;! file src/helper.s:  rts
;! args: -I -o {out} --listing out.lst src/main.s src/helper.s
;! stderr-any
;! text out.lst: src/main.s:3:      TEXT 008000  A9 12 00                 start: lda #$12
;! text out.lst: src/main.s:4:      TEXT 008003  20 15 80 8D 00 21         jsr helper : sta $2100
;! text out.lst: src/main.s:5:      TEXT 008009  80 FE                    loop: bra loop
;! text out.lst: src/sub/table.h:1: TEXT 00800B                           table:
;! text out.lst: src/sub/table.h:2: TEXT 00800B  01 02 03 04 05 06 07 08   .byt 1, 2, 3, 4, 5, 6, 7, 8, 9, 10
;! text out.lst:                    TEXT 008013  09 0A
;! text out.lst: src/helper.s:2:    TEXT 008015  A2 12 00                 helper: ldx #$12
;! text out.lst: src/helper.s:3:    TEXT 008018  BD 0B 80                  lda table,x
;! text out.lst: src/helper.s:4:    TEXT 00801B  60                        rts
;! out-at 61: 00 80 00 00 1C
;! out-at 66: A9 12 00 20 15 80 8D 00 21 80 FE 01 02 03 04 05 06 07 08 09 0A A2 12 00 BD 0B 80 60
