; A side file "-" is standard output, where the patch already goes without -o: refused,
; so the map is never mixed into the patch.
;! program: kestrel-link
;! file-hex in.ips: 50 41 54 43 48 45 4F 46
;! args: --map - {file:in.ips}
;! exit: 255
;! stderr: Error: Output file '-' is named twice
