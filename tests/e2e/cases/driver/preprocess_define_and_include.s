; Macros and included text come from the preprocessor; the operator words are defined
; before every source. The included file is found in the current directory.
;! args: -f raw -o {out} {src}
;! file regs.inc: #define WIDTH 3
;! file regs.inc:  .byt WIDTH shl 1, 7 xor 1, 4 or 1, not 0
#define VALUE 5
 lda #VALUE
#include "regs.inc"
#ifdef WIDTH
 inx
#else
 dex
#endif
;! out-hex: A9 05 00  06 06 05 FF  E8
