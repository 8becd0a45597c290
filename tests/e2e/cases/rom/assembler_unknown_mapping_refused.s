; kestrel refuses an unknown mapping like its other option values: status 255, the
; output removed.
;! args: -I -o {out} --rom-mapping LoROM {src}
;! exit: 255
;! stderr: Error: Unknown ROM mapping 'LoROM' (hirom or lorom)
;! out: absent
        rts
