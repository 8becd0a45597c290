; The version text that cannot be written ends the run with status 1, not 0.
;! args: -V
;! stdout-to: /dev/full
;! exit: 1
;! stderr: standard output: No space left on device
