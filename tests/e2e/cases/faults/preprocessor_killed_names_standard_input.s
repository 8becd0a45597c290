; With jobs started ahead, a preprocessor ended by a signal is reported at its input's
; turn, naming the input; standard input is named as gcc names it.
;! file gcc: #!/bin/sh
;! file gcc: text=$(cat)
;! file gcc: case "$text" in *"k""ill me"*) kill -KILL $$;; esac
;! file gcc: printf '%s\n' "$text" | exec /usr/bin/gcc "$@"
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! env: KESTREL_JOBS=4
;! args: -f raw -o {out} {src} - {file:plain.s}
;! file plain.s:  inx
;! stdin:  nop ; \x6bill me
;! exit: 1
;! stderr: Error: The preprocessor was ended by signal 9 while preprocessing <stdin>
;! out-hex: EA E8
 nop
