; The names of a response file are inputs like any other: an output that is one of them
; is refused before anything is written.
;! args: @{file:list.txt} -o {file:second.s}
;! file list.txt: {src}
;! file list.txt: {dir}/second.s
;! file second.s:  inx
;! exit: 255
;! stderr: Error: Output file '{dir}/second.s' is also an input file
 nop
