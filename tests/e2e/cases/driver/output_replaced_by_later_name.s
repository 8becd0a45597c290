; The first -o file is created and closed empty; the second one receives the object.
;! args: -f raw -o {out} -o {file:second} {src}
;! out: empty
 nop
