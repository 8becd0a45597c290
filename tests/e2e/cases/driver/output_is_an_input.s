; An output name that is also one of the inputs is refused before anything is opened
; for writing, so the source keeps its text.
;! args: -f raw -o {file:prog.s} {file:prog.s}
;! file prog.s:  nop
;! exit: 255
;! stderr: Error: Output file '{dir}/prog.s' is also an input file
