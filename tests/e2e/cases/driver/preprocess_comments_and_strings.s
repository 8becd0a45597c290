; ";" starts a comment, also after an immediate operand and after a closed string;
; inside a double-quoted string it is text, also after an escaped quote.
;! args: -f raw -o {out} {src}
;! out-hex: A9 01 00  61 3B 62  22 3B 2F 2F  3B EA
 lda #1 ; the comment is removed, the "#" survives
 .byt "a;b" ; a comment after the string
 .byt "\";//" ; "a quote in a comment opens no string; nor does this one
 .byt ";" : nop ; the statement after the string is assembled
