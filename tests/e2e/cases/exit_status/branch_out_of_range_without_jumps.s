; A short branch that does not reach is an error without --jumps; the truncated
; offset is still written.
;! args: -f raw -o {out} {src}
;! exit: 1
;! stderr: Error: Short jump out of range (200)
;! stderr-any
;! out-size: 202
 bra far
 .nop 200
far:
