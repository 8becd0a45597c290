; An undefined label in an expression that must be constant is an error: status 1,
; and the object is still written.
;! args: -o {out} {src}
;! exit: 1
;! stderr: Error: Undefined label "nowhere" in expression - got "nowhere"
;! stderr: Error: Expression must be const - got "nowhere"
;! stderr: Labels in the TEXT segment:
;! stderr:  0000 size
;! out-at 26: 10 02
size = nowhere
 nop
