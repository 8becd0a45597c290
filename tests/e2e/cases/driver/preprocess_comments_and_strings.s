; ";" starts a comment, also after an immediate operand; inside a string it becomes "//".
;! args: -f raw -o {out} {src}
;! out-hex: A9 01 00  61 2F 2F 62
 lda #1 ; the comment is removed, the "#" survives
 .byt "a;b"
