; A fixed patch, assembled as IPS: the boot code the reset vector points to, the
; cartridge's internal header and its vectors. The boot code jumps to the linked entry
; code; "reset" is an extern here, and the linker fills in its address. The console
; starts in bank $00, whose upper half shows the first 32 KiB of the image in LoROM and
; the upper half of page $00 in HiROM. Assemble with -D LOROM --rom-mapping lorom for
; the LoROM image.

#ifdef LOROM
#define BOOT      $808000       // file offset $0000
#define HEADER    $80FFC0       // file offset $7FC0
#define MAP_MODE  $20           // LoROM
#define ROM_SIZE  $06           // 2^6 KiB: the image of 64 KiB
#else
#define BOOT      $C08000       // file offset $8000
#define HEADER    $C0FFC0       // file offset $FFC0
#define MAP_MODE  $21           // HiROM
#define ROM_SIZE  $07           // 2^7 KiB: the image of 128 KiB
#endif

        *= BOOT

boot:   jmp @reset              ; "@": the long (24-bit) form, opcode $5C
ignore: rti                     ; the interrupts this program does not use

        *= HEADER

        .byt "KESTREL LINKED DEMO  " ; the title: 21 characters
        .byt MAP_MODE
        .byt $00                ; ROM only
        .byt ROM_SIZE
        .byt $00                ; no cartridge RAM
        .byt $01                ; region: North America
        .byt $00                ; developer
        .byt $00                ; version
        .word $FFFF, $0000      ; checksum complement and checksum: kestrel-link --checksum
        ; Native-mode vectors from $FFE0, then emulation-mode ones from $FFF0; bank $00.
        .word 0, 0, ignore, ignore, ignore, ignore, 0, ignore
        .word 0, 0, ignore, 0, ignore, ignore, boot, ignore
