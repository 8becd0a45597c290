; The messages held while the preprocessor runs (22 MB of them here) do not have to fit in
; memory. The fake gcc ignores the source and writes 300000 bad lines.
;! file gcc: #!/bin/sh
;! file gcc: cat >/dev/null
;! file gcc: yes ' lda (' | head -n 300000
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! args: -f raw -o {out} {src}
;! limit memory: 25165824
;! exit: 1
;! stderr-line-count: 300000
;! out: empty
