; An output on standard output that cannot be written is an error, as for a named file.
;! args: -f raw {src}
;! stdout-to: /dev/full
;! exit: 1
;! stderr: standard output: No space left on device
 nop
