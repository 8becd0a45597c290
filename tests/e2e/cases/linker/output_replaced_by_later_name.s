; A later -o lets go of the earlier name, which is not created; the last one gets the patch.
;! program: kestrel-link
;! args: -o {dir}/first -o {out} {file:empty.ips}
;! file-hex empty.ips: 50 41 54 43 48 45 4F 46
;! out-hex: 50 41 54 43 48 45 4F 46
