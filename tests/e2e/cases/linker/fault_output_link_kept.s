; Named through a symbolic link, an output of a failed run keeps both the link and the
; contents of the file it points to.
;! program: kestrel-link
;! file target: kept
;! symlink link: target
;! args: -o {file:link}
;! exit: 255
;! stderr: Error: Link what? See kestrel-link --help
;! out-file: link
;! out-hex: 6B 65 70 74 0A
