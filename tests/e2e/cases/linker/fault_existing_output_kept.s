; An existing output file is not truncated while the options are read, and a run that
; fails before linking ("Link what?") leaves it as it was instead of removing it.
;! program: kestrel-link
;! file out: kept
;! args: -o {out}
;! exit: 255
;! stderr: Error: Link what? See kestrel-link --help
;! out-hex: 6B 65 70 74 0A
