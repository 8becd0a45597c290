; With SIGPIPE ignored, a write to a pipe without a reader fails; that is an error.
;! args: -f raw {src}
;! stdout-to: broken-pipe
;! ignore-signal: PIPE
;! exit: 1
;! stderr: standard output: Broken pipe
 nop
