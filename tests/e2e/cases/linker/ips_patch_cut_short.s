; A patch that ends inside a record is damaged: it is reported and contributes nothing,
; not even the complete records before the break, and the run ends with status 1.
;! program: kestrel-link
;! args: -o {out} {file:cut.ips}
;! file-hex cut.ips: 50 41 54 43 48 01 00 00 00 02 EA EA 02 00 00 00 09 EA
;! exit: 1
;! stderr: Error: {dir}/cut.ips: the IPS patch ends inside a record
;! out-hex: 50 41 54 43 48 45 4F 46
