; Temporary files go to TMPDIR: one that does not exist cannot take them.
;! args: -f raw -o {out} {src}
;! env: TMPDIR={dir}/no-such-dir
;! exit: 1
;! stderr: Error: Unable to create a temp file: No such file or directory
;! out: empty
 nop
