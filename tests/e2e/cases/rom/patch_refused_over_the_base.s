; The base ROM is an input: a patch (-o) that names it is refused, the run ends at once
; with status 255 and the base is left as it was.
;! step: kestrel -f raw -o {dir}/base.bin {file:base.s}
;! step: kestrel -I -o {dir}/patch.ips {src}
;! file base.s:  .byt 1, 2, 3
;! program: kestrel-link
;! args: -o {dir}/base.bin --base {dir}/base.bin --image {dir}/new.sfc {dir}/patch.ips
;! exit: 255
;! stderr: Error: Output file '{dir}/base.bin' is also an input file
;! out-file: base.bin
;! out-hex: 01 02 03
        .byt $AA
