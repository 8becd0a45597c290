; Unresolved references follow all label sections: address, type character, name, and
; the addend with its sign when it is not 0.
;! args: -o {out} {src}
;! stderr: Labels in the TEXT segment:
;! stderr:  0000 start
;! stderr: Externs in the TEXT segment:
;! stderr:  0012 @far_away+3
;! stderr:  0016 !table
;! stderr: Externs in the DATA segment:
;! stderr:  0000 !minus-2
;! stderr:  0002 <lowbyte
start:
*=$11
        lda @far_away+3
        lda table
.data
        .word minus-2
        .byt <lowbyte
