; Linking one IPS patch with --base applies it: the image is a copy of the base ROM
; (32 KiB, its own size) in which exactly the bytes of the patch's two records change;
; the base's other bytes, also those next to the records, stay as they were.
;! step: kestrel -f raw -o {dir}/base.bin {file:base.s}
;! step: kestrel -I -o {dir}/patch.ips {src}
;! file base.s:  *= 0
;! file base.s:  .byt $11, $11, $11, $11, $11, $11, $11, $11, $11, $11, $11, $11, $11, $11, $11, $11, $11, $11, $11, $11
;! file base.s:  *= $7000
;! file base.s:  .byt $33, $33, $33, $33
;! file base.s:  *= $7FFF
;! file base.s:  .byt $22
;! program: kestrel-link
;! args: --base {dir}/base.bin --image {out} {dir}/patch.ips
;! out-size: 32768
;! out-at 0: 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 AA BB CC 11 00
;! out-at 28672: 33 DD EE 33 00
;! out-at 32766: 00 22
        *= $C00010
        .byt $AA, $BB, $CC
        *= $C07001
        .byt $DD, $EE
