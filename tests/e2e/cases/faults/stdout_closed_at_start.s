; Standard output closed at start cannot receive the output at all: the run ends at once.
;! args: -f raw {src}
;! close: 1
;! exit: 255
;! stderr: standard output: Bad file descriptor
 nop
