; With an image, the header and vector area $FFB0-$FFFF of the first bank is no free
; space: of $C0FF00-$C0FFFF only 176 bytes are left, too few for 200 bytes.
;! step: kestrel -o {dir}/main.o65 {src}
;! program: kestrel-link
;! args: --image {out} --free C0FF00-C0FFFF {dir}/main.o65
;! exit: 1
;! stderr: ERROR: No 200 bytes of space available (only 176 there)!
;! stderr: ERROR: Organization failed
;! stderr: O65 linker: Module {dir}/main.o65 is still without address
;! out-size: 32768
        .nop 200
