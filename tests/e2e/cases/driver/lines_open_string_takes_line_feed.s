; A string left open runs to the end of the line and takes its line feed.
;! args: -f raw -o {out} {src}
;! out-hex: 61 62 0A EA
 .byt "ab
 nop
