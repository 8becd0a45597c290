; A mapping other than hirom or lorom ends the link at once with status 255, and the
; patch that -o had opened is removed.
;! step: kestrel -o {dir}/main.o65 {src}
;! program: kestrel-link
;! args: -o {out} --rom-mapping exhirom {dir}/main.o65
;! exit: 255
;! stderr: Error: Unknown ROM mapping 'exhirom' (hirom or lorom)
;! out: absent
        rts
