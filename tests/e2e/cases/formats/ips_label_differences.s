; In an IPS patch a difference is its number and a label plus a difference the address,
; both final in the data record: nothing is left for a linker.
;! args: -I -o {out} {src}
;! out-hex: 50 41 54 43 48
;! out-hex: 00 00 02 00 07 65 6E 64 00 06 80 00
;! out-hex: 00 00 02 00 09 73 74 61 72 74 00 00 80 00
;! out-hex: 00 80 00 00 06 A9 06 00 4C 06 80
;! out-hex: 45 4F 46
;! stderr: Labels in the TEXT segment:
;! stderr:  8006 end
;! stderr:  8000 start
    *= $8000
start lda #end - start
    jmp start + (end - start)
end
