; ":" separates statements, except inside strings, where a backslash escapes the next
; character; empty statements are skipped, and CR LF ends a line like LF alone.
;! args: -f raw -o {out} {src} {file:crlf.s}
;! file crlf.s:  inx\x0D
;! out-hex: A9 01 00 E8 EA  61 3A 62  78 22 79 3A 7A  61 5C E8  E8
 lda #1:inx:: nop
 .byt "a:b"
 .byt "x\"y:z"
 .byt "a\\":inx
