; The same for a patch name that does not exist yet: two paths of one new file are
; caught before either is made.
;! program: kestrel-link
;! file-hex in.ips: 50 41 54 43 48 45 4F 46
;! args: -o {out} --map {dir}/../run/out {file:in.ips}
;! exit: 255
;! stderr: Error: Output file '{dir}/../run/out' is named twice
;! out: absent
