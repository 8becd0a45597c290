; A temporary file that cannot take the whole preprocessed text of -E (here a file-size
; limit, as a full temporary directory would) is an error of that input with the system's
; reason, and nothing of it is written. The padding below makes the text too long.
;! args: -E -o {out} {src}
;! limit file-size: 1024
;! ignore-signal: XFSZ
;! exit: 1
;! stderr: Error: Unable to write a temp file: File too large
;! out: empty
 nop
;
 padding padding padding padding padding padding padding padding padding padding padding
 padding padding padding padding padding padding padding padding padding padding padding
 padding padding padding padding padding padding padding padding padding padding padding
 padding padding padding padding padding padding padding padding padding padding padding
 padding padding padding padding padding padding padding padding padding padding padding
 padding padding padding padding padding padding padding padding padding padding padding
 padding padding padding padding padding padding padding padding padding padding padding
 padding padding padding padding padding padding padding padding padding padding padding
 padding padding padding padding padding padding padding padding padding padding padding
 padding padding padding padding padding padding padding padding padding padding padding
