; A quoted #include also finds headers in the including source's directory (after the
; current one), and a header's own includes in the header's directory. --include-dir
; adds directories, one named "-x" included (it is passed as "./-x", never as an option
; of gcc); -D defines a macro with or without a value. All reach gcc as arguments of
; their own, without a shell.
;! file src/main.s: #include "sub/defs.h"
;! file src/main.s: #include "shared.h"
;! file src/main.s: #include "flags.h"
;! file src/main.s:  .byt SUB, SHARED, FLAGS, LEVEL
;! file src/main.s: #ifdef DEBUG
;! file src/main.s:  .byt $DB
;! file src/main.s: #endif
;! file src/sub/defs.h: #include "deeper.h"
;! file src/sub/defs.h: #define SUB DEEPER + 1
;! file src/sub/deeper.h: #define DEEPER 1
;! file lib/shared.h: #define SHARED 3
;! file -x/flags.h: #define FLAGS 4
;! args: -f raw -o {out} --include-dir lib --include-dir -x -D DEBUG -DLEVEL=5 src/main.s
;! stderr-any
;! out-hex: 02 03 04 05 DB
