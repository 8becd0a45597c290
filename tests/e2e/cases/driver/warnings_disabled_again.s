; A later -W no- disables a class that -W all enabled; -W no-no- enables it again.
;! args: -W all -W no-unused-label -W no-no-use32 -W bogus -I -o {out} {src}
;! exit: 1
;! stderr: Error: Invalid warning option -Wbogus
;! out-hex: 50 41 54 43 48  00 00 00 00 01 EA  45 4F 46
.(
unused: nop
.)
