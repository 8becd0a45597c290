; The listing of labels in deep open scopes is written line by line: its size (every label
; printed with one "+" per open scope, 18 MB here) never has to fit in memory at once.
; The fake gcc ignores the source and writes 6000 nested scopes with a label in each.
;! file gcc: #!/bin/sh
;! file gcc: cat >/dev/null
;! file gcc: seq 6000 | sed 's/.*/.(\nl&: nop/'
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! args: -f raw -o {out} {src}
;! limit memory: 41943040
;! stderr-line-count: 6004
;! out-size: 6000
