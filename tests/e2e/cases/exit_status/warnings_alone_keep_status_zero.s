; Warnings never change the exit status.
;! args: -W all -o {out} {src}
;! exit: 0
;! stderr: Warning: Unused label 'unused'
;! stderr: Labels in the TEXT segment:
;! stderr:  0000 start
;! out-size: 59
start:
.(
unused: nop
.)
