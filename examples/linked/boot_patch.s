; A fixed patch, assembled as IPS: the code at $C08000 of the image jumps to the
; linked entry code. "reset" is an extern here; the linker fills in its address.

        *= $C08000

boot:   jmp @reset              ; "@": the long (24-bit) form, opcode $5C
