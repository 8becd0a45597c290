; Running out of memory ends the run with a clear message and status 255, and no output
; file is created. The fake gcc writes 60 MB of filler for a 32 MB limit.
;! file gcc: #!/bin/sh
;! file gcc: cat >/dev/null
;! file gcc: yes ' .nop 60000' | head -n 1000
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! args: -f raw -o {out} {src}
;! limit memory: 33554432
;! exit: 255
;! stderr: Error: out of memory
;! out: absent
