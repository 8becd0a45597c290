; An input larger than 64 MiB is refused without being read whole: a device that never
; ends is reported after the first 64 MiB, and the other inputs are linked; status 1.
;! step: kestrel -o {dir}/good.o65 {src}
;! program: kestrel-link
;! args: -o {out} {dir}/good.o65 /dev/zero
;! timeout: 20
;! exit: 1
;! stderr: Error: /dev/zero: larger than 64 MiB, more than any O65 object or IPS patch holds
;! out-hex: 50 41 54 43 48 00 80 00 00 01 01 45 4F 46
good: .byt 1
