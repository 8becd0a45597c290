; A later -o lets go of the first name: it never receives a complete output, so nothing
; is created under it; the second name receives the object.
;! args: -f raw -o {out} -o {file:second} {src}
;! out: absent
;! text second: ok
 .byt "ok", 10
