; An existing output file is not truncated while the options are read: a run that fails
; before anything is written leaves it as it was.
;! file out: kept
;! args: -o {out} {src} -X
;! exit: 255
;! stderr: kestrel: invalid option -- 'X'
;! out-hex: 6B 65 70 74 0A
