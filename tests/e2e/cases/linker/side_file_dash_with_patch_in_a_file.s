; With the patch in a file, a side file "-" goes to standard output.
;! program: kestrel-link
;! file-hex in.ips: 50 41 54 43 48 45 4F 46
;! args: -o {out} --debug-symbols - {file:in.ips}
;! stdout: [labels]
;! out-hex: 50 41 54 43 48 45 4F 46
