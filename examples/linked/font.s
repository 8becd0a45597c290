; Writes characters to the video port; in group 1 with the text module.

#include "hardware.inc"

        .link group 1

; Writes the character in A (8-bit) as one tile number. The store is long, to bank
; $00: the caller has set the data bank to its own bank (to read the message), and the
; video registers are not seen in the ROM banks.
put_char:
        sta @VMDATAL
        rts

; Clears the first 1024 tiles of the screen map.
clear_screen:
.(
        stz VMAIN
        ldx #0
        stx VMADDL
loop:   stz VMDATAL
        inx
        cpx #1024
        bne loop
        rtl
.)
