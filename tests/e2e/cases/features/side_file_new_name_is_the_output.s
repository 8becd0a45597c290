; A side file that names the output through another path is refused also while neither
; exists yet (the output is made only when complete): nothing is created.
;! args: -f raw -o {out} --listing {dir}/../run/out {src}
;! exit: 255
;! stderr: Error: Output file '{dir}/../run/out' is named twice
;! out: absent
 nop
