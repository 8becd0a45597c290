; No labels and no unresolved references: the listing prints nothing.
;! args: -o {out} {src}
        nop
.(
gone: nop
.)
