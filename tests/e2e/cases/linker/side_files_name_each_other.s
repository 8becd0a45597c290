; The map and the symbol file naming one file are refused: the second would replace the
; first.
;! program: kestrel-link
;! file-hex in.ips: 50 41 54 43 48 45 4F 46
;! args: -o {dir}/linked.ips --map {out} --debug-symbols {out} {file:in.ips}
;! exit: 255
;! stderr: Error: Output file '{out}' is named twice
;! out: absent
