; -D takes NAME or NAME=VALUE; a value that starts with "-" (or anything else that is
; not a name) is refused rather than handed to gcc, where it could read as an option.
;! args: -o {out} -D -include/etc/passwd {src}
;! exit: 255
;! stderr: Error: Invalid macro definition -D-include/etc/passwd (NAME or NAME=VALUE)
;! out: absent
