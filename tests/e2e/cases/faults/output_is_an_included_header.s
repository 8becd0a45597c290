; The output replaces its file only once it is complete, so a header that the source
; includes is still read whole even when it is also the output.
;! file out: #define VALUE 5
;! file main.s: #include "out"
;! file main.s:  lda #VALUE
;! args: -f raw -o {out} {file:main.s}
;! out-hex: A9 05 00
