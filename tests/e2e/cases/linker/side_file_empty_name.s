; An empty side-file name is refused before anything is written, as kestrel refuses it.
;! program: kestrel-link
;! file-hex in.ips: 50 41 54 43 48 45 4F 46
;! args: -o {out} --map '' {file:in.ips}
;! exit: 255
;! stderr: Error: Empty file name for a side file
;! out: absent
