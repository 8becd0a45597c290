; A run ended by SIGTERM takes the preprocessor (a fake gcc here) and its own child with it.
;! file gcc: #!/bin/sh
;! file gcc: sleep 300 &
;! file gcc: echo $$ $! > {dir}/pids.part
;! file gcc: mv {dir}/pids.part {dir}/pids
;! file gcc: wait
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! args: -f raw -o {out} {src}
;! signal TERM: pids
;! killed-by: TERM
;! no-survivors: pids
 nop
