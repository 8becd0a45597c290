; --debug-symbols writes the labels of an absolute output in the "[labels]" format of
; emulator debuggers, by address: bank, then the address in the bank, in lower-case hex.
; They are the values of the patch's global records (the data record's address is
; folded to 22 bits, $018000). Equates are labels too; names
; inside a .( .) scope are gone by the end and are not written.
;! file src/sub/defs.h: #define BANK $C1
;! file src/main.s: #include "sub/defs.h"
;! file src/main.s: registers = $2100
;! file src/main.s:  *= BANK * $10000 + $8000
;! file src/main.s: reset: nop
;! file src/main.s: .( : inner: nop : .)
;! file src/main.s: wait: bra wait
;! args: -I -o {out} --debug-symbols out.sym src/main.s
;! stderr-any
;! text out.sym: [labels]
;! text out.sym: 00:2100 registers
;! text out.sym: c1:8000 reset
;! text out.sym: c1:8002 wait
;! out-hex: 50 41 54 43 48
;! out-hex: 00 00 02 00 0D 72 65 67 69 73 74 65 72 73 00 00 21 00
;! out-hex: 00 00 02 00 09 72 65 73 65 74 00 00 80 01
;! out-hex: 00 00 02 00 08 77 61 69 74 00 02 80 01
;! out-hex: 01 80 00 00 04 EA EA 80 FE
;! out-hex: 45 4F 46
