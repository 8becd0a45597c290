; A surplus ".)" ends the file's own scope; the end of the file then has no scope left
; to close and says so. Labels and references after it stay file level: "after" is a
; global and its reference to "before" still resolves.
;! args: -o {out} {src}
;! exit: 1
;! stderr: Error: More scopes closed than opened
;! stderr: Labels in the TEXT segment:
;! stderr:  0001 after
;! stderr:  0000 before
before: nop
.)
after:  jmp before
