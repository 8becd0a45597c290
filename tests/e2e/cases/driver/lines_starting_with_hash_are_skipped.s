; After preprocessing, a line starting with "#" is a marker line and is skipped without a
; message; the same text after a blank reaches the statement parser.
;! args: -f raw -o {out} {src}
;! exit: 1
;! stderr: Error: What is '#foo 1' - previous token: ''?
;! out-hex: EA
#foo 1
  #foo 1
 nop
