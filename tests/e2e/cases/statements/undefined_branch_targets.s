; Branches to anonymous labels that never come, and to a name nobody defines.
;! args: -f raw -o {out} {src}
;! exit: 1
    bra -
    bne +
    brl nowhere
;! out-hex: 80 00 D0 00 82 00 00
;! stderr: Error: Unresolved short relative '$PrevBranch1$1'
;! stderr: Error: Unresolved short relative '$NextBranch1$1'
;! stderr: Error: Unresolved near relative 'nowhere'
;! stderr: Externs in the TEXT segment:
;! stderr:  0001 \x01$PrevBranch1$1
;! stderr:  0003 \x01$NextBranch1$1
;! stderr:  0005 \x02nowhere
