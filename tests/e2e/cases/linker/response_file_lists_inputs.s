; kestrel-link reads "@file" as kestrel does: one input name a line, in place among the
; other inputs; one that cannot be opened is reported as a missing input.
;! program: kestrel-link
;! args: -o {out} @{file:list.txt} @{dir}/missing.txt
;! file list.txt: {dir}/first.ips
;! file list.txt: {dir}/second.ips
;! file-hex first.ips: 50 41 54 43 48 01 00 00 00 01 EA 45 4F 46
;! file-hex second.ips: 50 41 54 43 48 01 00 10 00 01 E8 45 4F 46
;! exit: 1
;! stderr: @{dir}/missing.txt: No such file or directory
;! out-hex: 50 41 54 43 48 01 00 00 00 01 EA 01 00 10 00 01 E8 45 4F 46
