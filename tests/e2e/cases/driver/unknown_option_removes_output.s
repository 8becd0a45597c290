; The output file is opened while the options are read; an option the parser rejects
; afterwards removes it again.
;! args: -o {out} -X {src}
;! exit: 255
;! stderr: kestrel: invalid option -- 'X'
;! out: absent
