; "-o -" keeps standard output; inputs that yield no modules give "PATCH" and "EOF" only.
;! program: kestrel-link
;! args: -o - {file:empty.ips}
;! file-hex empty.ips: 50 41 54 43 48 45 4F 46
;! stdout-hex: 50 41 54 43 48 45 4F 46
