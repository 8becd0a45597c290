; A HiROM program linked into an image with its checksum, and no patch: main in page 1
; calls the library in page 2 through a relocated long address and reads its own
; address long; the IPS block sets the map mode and the reset vector. The image is the
; smallest power of two that holds page 2: 256 KiB of zeros around the written bytes.
; Checksum: code $2B5 + library $155 + header $A1 + the $1FE that any checksum and
; complement add = $06A9, complement $F956.
;! step: kestrel -o {dir}/main.o65 {src}
;! step: kestrel -o {dir}/lib.o65 {file:lib.s}
;! step: kestrel -I -o {dir}/header.ips {file:header.s}
;! file lib.s:  .link page 2
;! file lib.s:  nop
;! file lib.s: far: rtl
;! file header.s:  *= $C0FFD5
;! file header.s:  .byt $21
;! file header.s:  *= $C0FFFC
;! file header.s:  .word $8000
;! program: kestrel-link
;! args: --image {out} --checksum {dir}/main.o65 {dir}/lib.o65 {dir}/header.ips
;! stderr: {dir}/main.o65 will be linked to page $01
;! stderr: {dir}/lib.o65 will be linked to page $02
;! out-size: 262144
;! out-at 65536: 22 01 00 C2 AF 00 00 C1 60 00
;! out-at 131072: EA 6B 00
;! out-at 65493: 21 00
;! out-at 65500: 56 F9 A9 06
;! out-at 65532: 00 80 00 00
        .link page 1
start:  jsl far
        lda @start
        rts
