; A later -o - changes nothing: the file opened first still receives the object and
; standard output stays empty.
;! args: -f raw -o {out} {src} -o -
;! out-hex: EA
 nop
