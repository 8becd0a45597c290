; A side file replaces an existing file only when it is complete: a listing that cannot
; be written (here a file-size limit, as a full disk would) is an error with the system's
; reason, and the file of that name keeps its old text. The output itself was written.
;! file old.lst: kept
;! args: -f raw -o {out} --listing old.lst {src}
;! limit file-size: 1024
;! ignore-signal: XFSZ
;! exit: 1
;! stderr-any
;! stderr: old.lst: File too large
;! out-file: old.lst
;! out-hex: 6B 65 70 74 0A
 .nop 200
