;! args: -o {out} --jumps=yes {src}
;! exit: 255
;! stderr: kestrel: option '--jumps' doesn't allow an argument
;! out: absent
