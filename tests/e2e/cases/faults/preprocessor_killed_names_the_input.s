; A preprocessor ended by a signal says nothing itself; the line that reports it names the
; input whose preprocessor it was, and the other inputs are assembled.
;! file gcc: #!/bin/sh
;! file gcc: text=$(cat)
;! file gcc: case "$text" in *"k""ill me"*) kill -TERM $$;; esac
;! file gcc: printf '%s\n' "$text" | exec /usr/bin/gcc "$@"
;! executable: gcc
;! env: PATH={dir}:/usr/bin:/bin
;! env: KESTREL_JOBS=1
;! args: -f raw -o {out} {src} {file:killed.s} -
;! file killed.s:  nop ; \x6bill me
;! stdin:  inx
;! exit: 1
;! stderr: Error: The preprocessor was ended by signal 15 while preprocessing {dir}/killed.s
;! out-hex: EA E8
 nop
