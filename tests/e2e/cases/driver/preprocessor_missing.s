; With no gcc on the search path every input reports the failed start; the object is
; written empty.
;! args: -f raw -o {out} {src} {src}
;! env: PATH={dir}
;! exit: 1
;! stderr: _spawnlp: No such file or directory
;! stderr: _spawnlp: No such file or directory
;! out: empty
 nop
