; The preprocessor's own messages (30 MB of them here, from a fake gcc) are passed on
; without being held in memory whole.
;! file gcc: #!/bin/sh
;! file gcc: cat
;! file gcc: yes 'warning: something' | head -c 30000000 >&2
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! file prog.s:  nop
;! args: -f raw -o {out} {file:prog.s}
;! limit memory: 25165824
;! stderr-line-count: 1578947
;! out-hex: EA
