; With -o as well as --image both are written: the patch as without an image (here to
; standard output with "-o -"), and the image, filled with the --fill byte, of the size
; --image-size gives; the module lands at $C08000 as always.
;! step: kestrel -o {dir}/main.o65 {src}
;! program: kestrel-link
;! args: -o - --image {out} --fill $FF --image-size 64K {dir}/main.o65
;! stdout-hex: 50 41 54 43 48 00 80 00 00 02 EA 60 45 4F 46
;! out-size: 65536
;! out-at 0: FF FF
;! out-at 32767: FF EA 60 FF
;! out-at 65535: FF
        nop
        rts
