; The temporary file that holds a large listing's lines cannot take them (here a file-size
; limit, as a full temporary directory would): an error with the system's reason, and the
; listing file of that name keeps its old text.
;! file gcc: #!/bin/sh
;! file gcc: cat >/dev/null
;! file gcc: seq 20000 | sed 's/.*/ nop/'
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! file old.lst: kept
;! args: -f raw -o {dir}/out.bin --listing old.lst {src}
;! limit file-size: 32768
;! ignore-signal: XFSZ
;! exit: 1
;! stderr: Error: Unable to write a temp file: File too large
;! out-file: old.lst
;! out-hex: 6B 65 70 74 0A
 nop
