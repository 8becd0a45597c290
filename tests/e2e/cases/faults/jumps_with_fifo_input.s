; Under --jumps an input that cannot be read twice (a FIFO here) is read once and kept
; for the second pass, instead of blocking on the FIFO or reading it empty.
;! fifo prog.fifo:  bne far
;! fifo prog.fifo:  .nop 200
;! fifo prog.fifo: far: nop
;! args: -J -f raw -o {out} {file:prog.fifo}
;! timeout: 10
;! out-size: 206
;! out-at 0: F0 03 82 C8 00
;! out-at 205: EA
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  00CD far
