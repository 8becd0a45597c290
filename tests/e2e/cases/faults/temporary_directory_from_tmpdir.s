; Temporary files go to TMPDIR: one that does not exist cannot take them. The input reaches
; the preprocessor through a pipe; the text of -E is collected in a temporary file.
;! args: -E -o {out} {src}
;! env: TMPDIR={dir}/no-such-dir
;! exit: 1
;! stderr: Error: Unable to create a temp file: No such file or directory
;! out: empty
 nop
