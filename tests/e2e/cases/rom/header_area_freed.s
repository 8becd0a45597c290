; --free-header makes the header and vector area free space again: the 200 bytes fit
; at $C0FF00, and the image grows to 64 KiB to hold them.
;! step: kestrel -o {dir}/main.o65 {src}
;! program: kestrel-link
;! args: --image {out} --free C0FF00-C0FFFF --free-header {dir}/main.o65
;! out-size: 65536
;! out-at 65280: 82 C5 00 EA
        .nop 200
