; A patch on standard output that cannot be written is an error, as for a named file.
;! program: kestrel-link
;! args: {file:empty.ips}
;! file-hex empty.ips: 50 41 54 43 48 45 4F 46
;! stdout-to: /dev/full
;! exit: 1
;! stderr: standard output: No space left on device
