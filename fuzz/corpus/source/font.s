; Writes characters to the video port; in group 1 with the text module.

#include "hardware.inc"

        .link group 1

; Writes the character in A (8-bit) as one tile number.
put_char:
        sta VMDATAL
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
