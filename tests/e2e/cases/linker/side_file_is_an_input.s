; A map or symbol file that names an input is refused before anything is written, so the
; input keeps its bytes and no patch is made.
;! program: kestrel-link
;! file-hex in.ips: 50 41 54 43 48 45 4F 46
;! args: -o {dir}/linked.ips --map {file:in.ips} {file:in.ips}
;! exit: 255
;! stderr: Error: Output file '{dir}/in.ips' is also an input file
;! out-file: in.ips
;! out-hex: 50 41 54 43 48 45 4F 46
