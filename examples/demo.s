; A small 65816 program: reset code, two subroutines, a message and a pointer table.
; Assemble it from this folder (the preprocessor finds "hardware.inc" in the current
; directory) with:  kestrel -f raw -o demo.bin demo.s

#include "hardware.inc"

#define STACK_TOP    $1FFF
#define BUFFER_SIZE  64
#define POKE(register, value)  lda #value : sta register

        *= $8000

reset:  sei
        clc
        xce                     ; leave emulation mode
        rep #$30                ; 16-bit accumulator and index registers
        .al
        .xl
        ldx #STACK_TOP
        txs
        sep #$20                ; back to an 8-bit accumulator
        .as
        POKE(INIDISP, $80)      ; forced blank while we set up
        POKE(BGMODE, 1)
        stz NMITIMEN
        jsr clear_buffer
        jsr print_message
        POKE(INIDISP, $0F)      ; screen on, full brightness
idle:   wai
        bra idle

; Fills the work buffer with zeros, from its last byte down to its first.
clear_buffer
.(
        ldx #BUFFER_SIZE - 1
-       stz buffer,x
        dex
        bpl -
        rts
.)

; Copies the zero-terminated message to the video port.
print_message
.(
        stz VMAIN
        ldx #0
loop:   lda message,x
        beq +
        sta VMDATAL
        inx
        bra loop
+       rts
.)

message:
        .byt "Hello, 65816!", 0
message_end:

MESSAGE_LENGTH = message_end - message

; Entry points and the length of the message, for a debugger or a loader.
vectors:
        .word reset, clear_buffer, print_message
        .word message + 7       ; the second word of the message
        .byt <MESSAGE_LENGTH
