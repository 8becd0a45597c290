; A run of 45000 bytes at $C00000 is cut into records of 20000, 20000 and 5000 bytes
; at the folded addresses $000000, $004E20 and $009C40.
;! args: -I -o {out} {src}
;! out-size: 45023
;! out-at 0: 50 41 54 43 48  00 00 00 4E 20  82 1D 4E EA
;! out-at 20005: EA EA EA EA EA  00 4E 20 4E 20  82 1D 4E EA
;! out-at 40010: EA EA EA EA EA  00 9C 40 13 88  82 85 13 EA
;! out-at 45015: EA EA EA EA EA  45 4F 46
*=$C00000
    .nop 20000
    .nop 20000
    .nop 5000
