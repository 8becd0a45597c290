; The new options refuse what would do harm, before anything is assembled: a side file
; that is an input, -D with something other than a macro name first. Each ends the run
; with status 255, and the output that -o named is not created.
;! args: -o {out} --listing {src} {src}
;! exit: 255
;! stderr: Error: Output file '{src}' is also an input file
;! out: absent
