; An unknown option is reported by the option parser and otherwise ignored.
;! program: kestrel-link
;! args: -x -o {out} {file:empty.ips}
;! file-hex empty.ips: 50 41 54 43 48 45 4F 46
;! stderr: kestrel-link: invalid option -- 'x'
;! out-hex: 50 41 54 43 48 45 4F 46
