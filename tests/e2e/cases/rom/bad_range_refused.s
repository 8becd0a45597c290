; A range must be two CPU addresses in hex, the end not below the start.
;! step: kestrel -o {dir}/main.o65 {src}
;! program: kestrel-link
;! args: -o {out} --reserve C10000-C0FFFF {dir}/main.o65
;! exit: 255
;! stderr: Error: Bad range 'C10000-C0FFFF' for --reserve (START-END, CPU addresses in hex)
;! out: absent
        rts
