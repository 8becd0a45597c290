; The output name is checked while the options are read but made only when the output is
; complete; an option the parser rejects afterwards ends the run with no file under it.
;! args: -o {out} -X {src}
;! exit: 255
;! stderr: kestrel: invalid option -- 'X'
;! out: absent
