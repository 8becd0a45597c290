; An output file that is also an input is refused before it is opened, so the input
; keeps its bytes.
;! program: kestrel-link
;! args: -o {dir}/in.ips {file:in.ips}
;! file-hex in.ips: 50 41 54 43 48 45 4F 46
;! exit: 255
;! stderr: Error: Output file '{dir}/in.ips' is also an input file
