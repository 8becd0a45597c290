; A side file under a new name that could not be written completely is never created, so
; no half-written listing is left behind.
;! args: -f raw -o {dir}/out.bin --listing new.lst {src}
;! limit file-size: 1024
;! ignore-signal: XFSZ
;! exit: 1
;! stderr-any
;! stderr: new.lst: File too large
;! out-file: new.lst
;! out: absent
 .nop 200
