; With an image and no -o no patch is written, so standard output is free for the map.
; The module at $C08000 makes the image 64 KiB.
;! step: kestrel -o {dir}/main.o65 {src}
;! program: kestrel-link
;! args: --image {out} --map - {dir}/main.o65
;! stdout-any:
;! out-size: 65536
        rts
