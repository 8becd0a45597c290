; The program of hirom_image.s in LoROM: bank B is file offset B x $8000 at CPU
; ($80 + B):$8000. main (bank 1) is at file $8000 = $818000, the library (bank 2) at
; $10000 = $828000; the IPS block, assembled for LoROM too, puts the map mode at $7FD5
; and the reset vector at $7FFC. The image is 128 KiB. Checksum: code $335 + library
; $155 + header $A0 + $1FE = $0728, complement $F8D7, at $7FDC. The debugger labels
; carry the LoROM addresses.
;! step: kestrel -o {dir}/main.o65 {src}
;! step: kestrel -o {dir}/lib.o65 {file:lib.s}
;! step: kestrel --rom-mapping lorom -I -o {dir}/header.ips {file:header.s}
;! file lib.s:  .link page 2
;! file lib.s:  nop
;! file lib.s: far: rtl
;! file header.s:  *= $80FFD5
;! file header.s:  .byt $20
;! file header.s:  *= $80FFFC
;! file header.s:  .word $8000
;! program: kestrel-link
;! args: --rom-mapping lorom --image {out} --checksum --debug-symbols {dir}/labels {dir}/main.o65 {dir}/lib.o65 {dir}/header.ips
;! stderr: {dir}/main.o65 will be linked to page $01
;! stderr: {dir}/lib.o65 will be linked to page $02
;! out-size: 131072
;! out-at 32768: 22 01 80 82 AF 00 80 81 60 00
;! out-at 65536: EA 6B 00
;! out-at 32725: 20 00
;! out-at 32732: D7 F8 28 07
;! out-at 32764: 00 80 00 00
;! text labels: [labels]
;! text labels: 81:8000 start
;! text labels: 82:8001 far
        .link page 1
start:  jsl far
        lda @start
        rts
