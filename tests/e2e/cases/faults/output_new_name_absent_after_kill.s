; A run killed outright (SIGKILL, which nothing can catch) while it works leaves no file
; under a new output name: the name appears only once its output is complete, so make
; never takes a half-made object for an up-to-date one.
;! file gcc: #!/bin/sh
;! file gcc: echo $$ > {dir}/pids.part
;! file gcc: mv {dir}/pids.part {dir}/pids
;! file gcc: exec sleep 300
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! args: -f raw -o {out} {src}
;! signal KILL: pids
;! killed-by: KILL
;! no-survivors: pids
;! out: absent
 nop
