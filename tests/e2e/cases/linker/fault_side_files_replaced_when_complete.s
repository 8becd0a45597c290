; The map replaces an existing file only when it is complete: here the old text is gone
; and the whole map of a link of no modules ("Modules, ...", 5502 bytes) is there.
;! program: kestrel-link
;! file out: old map
;! args: -o {dir}/linked.ips --map {out} {file:empty.ips}
;! file-hex empty.ips: 50 41 54 43 48 45 4F 46
;! out-size: 5502
;! out-at 0: 4D 6F 64 75 6C 65 73 2C
