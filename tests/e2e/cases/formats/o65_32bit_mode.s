; Code above $FFFF switches the file to 32-bit mode: every size, base, count and label
; value takes 4 bytes (the undefined-name index stays 2 bytes), with the use32 warning
; when it is enabled.
;! args: -W use32 -o {out} {src}
;! out-hex: 01 00 6F 36 35 00 00 B0 00 00 01 00 05 00 00 00
;! out-hex: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
;! out-hex: 10 02 6B 65 73 74 72 65 6C 20 31 2E 36 2E 30 00 00
;! out-hex: EA 00 00 00 00
;! out-hex: 01 00 00 00 65 78 74 00
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
;! out-hex: FF FF
;! out-hex: 06 82 02 80 00 00 00
;! out-hex: 00
;! out-hex: 01 00 00 00 73 74 61 72 74 00 02 00 00 01 00
;! stderr: Warning: Writing a 32-bit object file
;! stderr: Labels in the TEXT segment:
;! stderr:  10000 start
;! stderr: Externs in the TEXT segment:
;! stderr:  10003 !ext
*=$10000
start .byt $EA
    .word start
    .word ext
