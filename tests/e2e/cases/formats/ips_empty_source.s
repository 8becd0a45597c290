; An empty source gives a patch of nothing but its header and trailer.
;! args: -I -o {out} {src}
;! out-hex: 50 41 54 43 48 45 4F 46
