; An O65 object has no final addresses, so --debug-symbols is refused for it before
; anything is written (kestrel-link writes the symbol file of a link); a later -f raw
; makes the same command line acceptable.
;! args: --debug-symbols out.sym -o {out} {src}
;! exit: 255
;! stderr: Error: --debug-symbols needs an absolute output (-f raw or -f ips); for O65 objects, kestrel-link --debug-symbols writes the linked addresses
;! out: absent
 nop
