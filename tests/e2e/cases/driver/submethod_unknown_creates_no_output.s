; An unknown method ends the run at once; the output named before it is never created.
;! args: -o {out} --submethod=smoke {src}
;! exit: 255
;! stderr: Error: --method requires 'pipe', 'thread' or 'temp'
;! out: absent
