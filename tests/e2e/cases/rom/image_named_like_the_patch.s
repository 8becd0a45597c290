; The image and the patch cannot be one file: the run ends at once with status 255 and
; the patch file that -o had created is removed.
;! step: kestrel -o {dir}/main.o65 {src}
;! program: kestrel-link
;! args: -o {out} --image {out} {dir}/main.o65
;! exit: 255
;! stderr: Error: Output file '{out}' is named twice
;! out: absent
        rts
