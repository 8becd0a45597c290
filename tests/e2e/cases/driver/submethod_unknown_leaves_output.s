; An unknown method ends the run at once, leaving the already opened output in place.
;! args: -o {out} --submethod=smoke {src}
;! exit: 255
;! stderr: Error: --method requires 'pipe', 'thread' or 'temp'
;! out: empty
