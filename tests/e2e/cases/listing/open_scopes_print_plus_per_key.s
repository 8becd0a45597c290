; A file that leaves scopes open keeps the labels of all but the innermost one, each
; printed with one "+" per scope key; the end of the file discards the innermost scope.
;! args: -o {out} {src}
;! stderr: Labels in the TEXT segment:
;! stderr:  0000 top
;! stderr:  0001 +one
;! stderr:  0002 ++two
top: nop
.(
one: nop
.(
two: nop
.(
three: nop
