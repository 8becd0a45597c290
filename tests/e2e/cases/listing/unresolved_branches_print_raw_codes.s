; Branches that never find their label are errors, and the listing shows their type
; codes 1 (short) and 2 (near) as raw control characters.
;! args: -o {out} {src}
;! exit: 1
;! stderr: Error: Unresolved short relative 'nowhere'
;! stderr: Error: Unresolved near relative 'elsewhere'
;! stderr: Externs in the TEXT segment:
;! stderr:  0001 \x01nowhere
;! stderr:  0003 \x02elsewhere
        bne nowhere
        brl elsewhere
