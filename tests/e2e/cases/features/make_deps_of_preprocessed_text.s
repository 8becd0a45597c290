; With -E, --make-deps writes the rule for the preprocessed text, which -o names.
;! file src/sub/defs.h: #define VALUE 1
;! file src/main.s: #include "sub/defs.h"
;! file src/main.s:  .byt VALUE
;! args: -E -o {dir}/main.i --make-deps main.d src/main.s
;! text main.d: {dir}/main.i: \
;! text main.d:  src/main.s \
;! text main.d:  src/sub/defs.h
;! text main.d: 
;! text main.d: src/sub/defs.h:
