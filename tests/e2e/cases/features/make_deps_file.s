; --make-deps writes a rule for make: the output file depends on every source and on
; every header the preprocessor read for them (each once, in the order first read),
; followed by an empty rule per header so that make goes on when a header is removed.
; Names are quoted as make reads them.
;! file src/main.s: #include "sub/defs.h"
;! file src/main.s:  .byt VALUE
;! file src/sub/defs.h: #include "my table.h"
;! file src/sub/defs.h: #define VALUE 1
;! file src/sub/my table.h: /* nothing */
;! file src/second.s: #include "sub/defs.h"
;! file src/second.s:  .byt VALUE
;! args: -f raw -o {dir}/game$.bin --make-deps game.d src/main.s src/second.s
;! stderr-any
;! text game.d: {dir}/game$$.bin: \
;! text game.d:  src/main.s \
;! text game.d:  src/sub/defs.h \
;! text game.d:  src/sub/my\ table.h \
;! text game.d:  src/second.s
;! text game.d: 
;! text game.d: src/sub/defs.h:
;! text game.d: 
;! text game.d: src/sub/my\ table.h:
