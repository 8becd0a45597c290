; The --listing file's lines wait for their final bytes outside memory: a listing of
; 400 000 lines is made in a few MiB, where keeping them in memory would not fit.
; The fake gcc ignores the source and writes 400 000 lines of one instruction each.
;! file gcc: #!/bin/sh
;! file gcc: cat >/dev/null
;! file gcc: seq 400000 | sed 's/.*/ nop/'
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! args: -f raw -o {out} --listing /dev/null {src}
;! limit memory: 25165824
;! out-size: 400000
 nop
