; Even a run ended by SIGKILL, which it cannot catch, leaves no preprocessor running: the
; preprocessor (a fake gcc here) and its own child go with it. Nor does it leave a file
; under its new output name, which make would take as up to date: the name appears only
; once the output is complete.
;! file gcc: #!/bin/sh
;! file gcc: sleep 300 &
;! file gcc: echo $$ $! > {dir}/pids.part
;! file gcc: mv {dir}/pids.part {dir}/pids
;! file gcc: wait
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! args: -f raw -o {out} {src}
;! signal KILL: pids
;! killed-by: KILL
;! no-survivors: pids
;! out: absent
 nop
