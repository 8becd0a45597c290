; The options that shape an image need one: --checksum without --image is refused.
;! step: kestrel -o {dir}/main.o65 {src}
;! program: kestrel-link
;! args: -o {out} --checksum {dir}/main.o65
;! exit: 255
;! stderr: Error: --checksum needs an image (--image <file>)
;! out: absent
        rts
