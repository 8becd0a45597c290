; A temporary file that cannot take the whole source (here a file-size limit, as a full
; temporary directory would) is an error of that input with the system's reason; the
; preprocessor never sees a cut-off text. The padding below makes this source too long.
;! args: -f raw -o {out} {src}
;! limit file-size: 1024
;! ignore-signal: XFSZ
;! exit: 1
;! stderr: Error: Unable to write a temp file: File too large
;! out: empty
 nop
;
; padding padding padding padding padding padding padding padding padding padding padding
; padding padding padding padding padding padding padding padding padding padding padding
; padding padding padding padding padding padding padding padding padding padding padding
; padding padding padding padding padding padding padding padding padding padding padding
; padding padding padding padding padding padding padding padding padding padding padding
; padding padding padding padding padding padding padding padding padding padding padding
; padding padding padding padding padding padding padding padding padding padding padding
; padding padding padding padding padding padding padding padding padding padding padding
; padding padding padding padding padding padding padding padding padding padding padding
; padding padding padding padding padding padding padding padding padding padding padding
