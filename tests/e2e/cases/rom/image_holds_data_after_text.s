; The image holds what the patch holds: a module's DATA right after its TEXT. The TEXT
; (lda @table, rts) lands at $C10000 and reads the DATA at $C10005 through a relocated
; long address.
;! step: kestrel -o {dir}/main.o65 {src}
;! program: kestrel-link
;! args: --image {out} {dir}/main.o65
;! stderr: {dir}/main.o65 will be linked to page $01
;! out-size: 131072
;! out-at 65536: AF 05 00 C1 60 11 22 33 00
        .link page 1
        lda @table
        rts
        .data
table:  .byt $11, $22, $33
