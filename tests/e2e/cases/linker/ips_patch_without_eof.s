; A patch whose last record is complete but that lacks its closing "EOF" may have lost
; any number of records: it is reported and contributes nothing; status 1.
;! program: kestrel-link
;! args: -o {out} {file:open.ips}
;! file-hex open.ips: 50 41 54 43 48 01 00 00 00 02 EA EA
;! exit: 1
;! stderr: Error: {dir}/open.ips: the IPS patch ends without "EOF"
;! out-hex: 50 41 54 43 48 45 4F 46
