; Every accepted method falls back to temporary files; -c is accepted and ignored.
;! args: --submethod thread --submethod pipes --submethod=temp -c -f raw -o {out} {src}
;! stderr: Warning: Thread support not built in, using forks instead
;! stderr: Warning: Fork support not built in, using tempfiles instead
;! stderr: Warning: Fork support not built in, using tempfiles instead
;! out-hex: EA
 nop
