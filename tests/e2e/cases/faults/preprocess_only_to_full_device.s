; The preprocessed text of -E is an output like any other: a failed write is an error.
;! args: -E {src}
;! stdout-to: /dev/full
;! exit: 1
;! stderr: standard output: No space left on device
 nop
