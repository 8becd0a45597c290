; An input that cannot be opened is reported and skipped; the others are linked and the
; run ends with status 1.
;! program: kestrel-link
;! args: -o {out} {dir}/missing.o65 {file:block.ips}
;! file-hex block.ips: 50 41 54 43 48 01 00 00 00 02 EA EA 45 4F 46
;! exit: 1
;! stderr: {dir}/missing.o65: No such file or directory
;! out-hex: 50 41 54 43 48 01 00 00 00 02 EA EA 45 4F 46
