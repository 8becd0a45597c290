; Data lists: item widths, strings, byte parts, and lists that are invalid as a whole.
;! args: -f raw -o {out} {src}
;! exit: 1
table = $123456
; commas between items are optional
    .byt 1 2 3
    .byt 1,2,3
;! out-hex: 01 02 03 01 02 03
; strings with escapes; a separator inside the quotes does not end the statement
    .byt "A\"B\n", "a:b\r" 0
;! out-hex: 41 22 42 0A 61 3A 62 0D 00
; the range of each width
    .byt -128, 255
;! out-hex: 80 FF
    .word -1, -32768, $FFFF, !$12345
;! out-hex: FF FF 00 80 FF FF 45 23
    .long -1, $FFFFFF, @$7F123456
;! out-hex: FF FF FF FF FF FF 56 34 12
; byte parts of constants and of labels
    .byt <$123456, >$123456, ^$123456, ^-1
;! out-hex: 56 34 12 FF
    .byt <table, >table, ^table
;! out-hex: 56 34 12
; labels in word and long items, with and without an addend
    .word table, table+2
;! out-hex: 56 34 58 34
    .long table-1
;! out-hex: 55 34 12
; an empty list emits nothing
    .byt
    .word
; invalid lists emit nothing and quote the rest of the statement, .byt lists as well
    .byt 256, 1
;! stderr: Syntax error at ', 1'
    .byt 1,,2
;! stderr: Syntax error at ',2'
    .byt table
;! stderr: Syntax error at ''
    .byt !1 "x"
;! stderr: Syntax error at '"x"'
    .byt 1,
;! stderr: Syntax error at ''
    .word 1,,2
;! stderr: Syntax error at ',2'
    .word 65536, 1
;! stderr: Syntax error at ', 1'
    .word <table
;! stderr: Syntax error at ''
    .long $1000000 5
;! stderr: Syntax error at '5'
    .long !table
;! stderr: Syntax error at ''
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  123456 table
