; Data records that start where readers expect symbol records (1, 2, also after the
; fold to 22 bits) or the "EOF" bytes, or above 24 bits, are reported; the records are
; written all the same. .link means nothing to a patch.
;! args: -I -o {out} {src}
;! exit: 1
;! out-hex: 50 41 54 43 48
;! out-hex: 00 00 01 00 01 11  05 4F 46 00 01 22  00 00 00 00 01 33
;! out-hex: 00 00 02 00 01 44  00 00 01 00 01 55
;! out-hex: 00 00 02 00 01 66  00 00 01 00 01 77
;! out-hex: 45 4F 46
;! stderr: Warning: IPS file is never relocated - .link statement ignored.
;! stderr: Error: Address $1 is reserved for IPS_ADDRESS_EXTERN
;! stderr: Error: IPS doesn't allow patches that go to $454F46
;! stderr: Error: Address $1000000 is too big for IPS format
;! stderr: Error: Address $2 is reserved for IPS_ADDRESS_GLOBAL
;! stderr: Error: Address $400001 folds onto $1, reserved for IPS_ADDRESS_EXTERN
;! stderr: Error: Address $C00002 folds onto $2, reserved for IPS_ADDRESS_GLOBAL
;! stderr: Error: Address $1000001 is too big for IPS format
;! stderr: Error: Address $1000001 folds onto $1, reserved for IPS_ADDRESS_EXTERN
    .link page 1
*=1
    .byt $11
*=$454F46
    .byt $22
*=$1000000
    .byt $33
    .data
*=2
    .byt $44
*=$400001
    .byt $55
    .bss
*=$C00002
    .byt $66
*=$1000001
    .byt $77
