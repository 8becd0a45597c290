; A listing larger than memory keeps for it goes through a temporary file. Where none can
; be made (TMPDIR names no directory) its lines stay in memory, as they always could: the
; listing is written whole (56 bytes for each of the 20000 lines) and the run succeeds.
;! file gcc: #!/bin/sh
;! file gcc: cat >/dev/null
;! file gcc: seq 20000 | sed 's/.*/ nop/'
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! env: TMPDIR={dir}/no-such-dir
;! file src.s:  nop
;! args: -f raw -o {dir}/out.bin --listing new.lst src.s
;! out-file: new.lst
;! out-size: 1120000
 nop
