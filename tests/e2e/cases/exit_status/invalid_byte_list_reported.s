; A .byt list with an invalid item emits nothing, so every later address moves: it is
; reported as an invalid .word list is, and the run ends with status 1.
;! args: -f raw -o {out} {src}
;! exit: 1
;! stderr: Syntax error at ''
;! stderr: Syntax error at ', 2'
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  0001 after
;! stderr:  0000 before
;! out-hex: EA EA
before: nop
    .byt before
    .byt 256, 2
after: nop
