; Prints the message. It shares group 1 with the font module, so both land in one
; page and the short call to put_char stays inside the bank.

#include "hardware.inc"

        .link group 1

print_text:
.(
        ldx #SCREEN_ROW_1 + 1
        stx VMADDL              ; the message starts at row 1, column 1 of the screen map
        phb
        phk
        plb                     ; data bank = this bank, for the message
        ldx #0
loop:   lda message,x
        beq done
        jsr put_char
        inx
        bra loop
done:   plb
        rtl
.)

message:
        .byt "Hello from the linker!", 0
