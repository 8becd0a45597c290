; A string left open runs to the end of the line and takes its line feed (the
; preprocessor warns about it in its own words).
;! args: -f raw -o {out} {src}
;! stderr: <stdin>:6:7: warning: missing terminating " character
;! out-hex: 61 62 0A EA
 .byt "ab
 nop
