; Binary numbers with "_" between digits, "_" in hexadecimal numbers, and character
; constants, whose ";", ":" and '"' are themselves (no comment, no statement end, no
; string). A binary number running on into other digits is no number.
;! args: -f raw -o {out} {src}
;! exit: 1
    .byt %0101, %1000_0001, -%1
;! out-hex: 05 81 FF
    .word $12_34, 0x00_ff, %1111_0000_1010_0101
;! out-hex: 34 12 FF 00 A5 F0
    .byt 'A', ';', ':', '"', '\'', '\\', '\n', '#' : .byt 'a'+1 ; a comment
;! out-hex: 41 3B 3A 22 27 5C 0A 23 62
    lda #'z' - 'a'
;! out-hex: A9 19 00
    lda #%102
;! stderr: Error: '#%102' is invalid parameter for 'lda' in current context (0 choices).
    .byt 'ab'
;! stderr: Syntax error at ''ab''
