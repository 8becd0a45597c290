; Bytes above 127 in a comment or a string pass through unchanged.
;! args: -f raw -o {out} {file:odd.s}
;! file-hex odd.s: 3B FF FE 0A  20 2E 62 79 74 20 22 E9 80 22 0A
;! out-hex: E9 80
