; A failed run removes only a regular file it created: an output named through a symbolic
; link keeps both the link and the contents of the file it points to.
;! file target: kept
;! symlink link: target
;! args: -o {file:link} -X {src}
;! exit: 255
;! stderr: kestrel: invalid option -- 'X'
;! out-file: link
;! out-hex: 6B 65 70 74 0A
