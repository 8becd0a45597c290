; A reservation in BSS holds no bytes: its row in the listing has none, and none are
; read for it.
;! args: -f raw -o {out} --listing /dev/null {src}
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the  BSS segment:
;! stderr:  0000 buf
;! out-hex: EA
 .bss
buf .res 4
 .text
 nop
