; The preprocessor (a fake gcc here) gets only its standard input, output and error: it
; names every other descriptor it holds that points into the run directory (the input,
; the output), and passes its input through.
;! file gcc: #!/bin/sh
;! file gcc: for fd in /proc/$$/fd/*; do readlink $fd; done | grep -F '{dir}' | grep -v '/gcc$' >&2
;! file gcc: exec cat
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! file prog.s:  nop
;! args: -f raw -o {out} {file:prog.s}
;! out-hex: EA
