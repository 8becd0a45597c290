; A preprocessor that fails speaks for itself; the run counts it as an error.
;! args: -f raw -o {out} {src}
;! exit: 1
;! stderr-any
;! out: empty
#include "no-such-header.inc"
