; The entry code, bound to page $01. It reaches the text routines through long calls,
; since the linker may put them in any other page.

#include "hardware.inc"

        .link page 1

reset:  sei
        clc
        xce                     ; leave emulation mode
        rep #$30
        .al
        .xl
        ldx #$1FFF
        txs
        sep #$20
        .as
        lda #$80
        sta INIDISP             ; forced blank while we set up
        stz NMITIMEN
        jsl clear_screen
        jsl print_text
        lda #$0F
        sta INIDISP             ; screen on, full brightness
        rep #$20
        .al
        lda #DONE_MARKER
        sta @DONE_FLAG          ; tells a test (or a debugger) that all went through
        sep #$20
        .as
idle:   wai
        bra idle
