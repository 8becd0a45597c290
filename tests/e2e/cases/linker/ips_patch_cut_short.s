; A patch that ends inside a record: the complete records before it are linked, and a
; warning says that the rest was lost.
;! program: kestrel-link
;! args: -o {out} {file:cut.ips}
;! file-hex cut.ips: 50 41 54 43 48 01 00 00 00 02 EA EA 02 00 00 00 09 EA
;! stderr: Warning: {dir}/cut.ips: the IPS patch ends inside a record; the records before it are used
;! out-hex: 50 41 54 43 48 01 00 00 00 02 EA EA 45 4F 46
