; -W all enables the unused-label warning; a later -W no-jumps leaves it on.
;! args: -W all -W no-jumps -I -o {out} {src}
;! stderr: Warning: Unused label 'unused'
;! out-hex: 50 41 54 43 48  00 00 00 00 01 EA  45 4F 46
.(
unused: nop
.)
