; A side file named "-" goes to standard output (when the output goes elsewhere; with
; both there, "-" is refused as a file named twice).
;! args: -f raw -o {out} --debug-symbols - {src}
;! stderr-any
;! stdout: [labels]
;! stdout: 00:0000 start
;! out-hex: EA
start: nop
