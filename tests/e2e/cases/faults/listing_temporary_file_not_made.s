; A listing larger than memory keeps for it goes through a temporary file. Where none can
; be made (TMPDIR names no directory) that is an error with the system's reason, and no
; listing is written: a new name is not created. The output itself is written.
;! file gcc: #!/bin/sh
;! file gcc: cat >/dev/null
;! file gcc: seq 20000 | sed 's/.*/ nop/'
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! env: TMPDIR={dir}/no-such-dir
;! args: -f raw -o {dir}/out.bin --listing new.lst {src}
;! exit: 1
;! stderr: Error: Unable to create a temp file: No such file or directory
;! out-file: new.lst
;! out: absent
 nop
