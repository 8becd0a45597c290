; A side file that names the patch (here through another path of the same new name) is
; refused before anything is written: the existing patch is left as it was, a new one
; is not made.
;! program: kestrel-link
;! file-hex in.ips: 50 41 54 43 48 45 4F 46
;! file old.ips: kept
;! args: -o {file:old.ips} --debug-symbols {dir}/./old.ips {file:in.ips}
;! exit: 255
;! stderr: Error: Output file '{dir}/./old.ips' is named twice
;! out-file: old.ips
;! out-line: kept
