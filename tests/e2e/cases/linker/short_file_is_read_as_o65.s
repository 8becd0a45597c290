; Only a file that starts with the five bytes "PATCH" is a patch: "PATC" is read as an
; O65 object that ends early (said in a warning), whose module has no bytes and so no
; record.
;! program: kestrel-link
;! args: -o {out} {file:patc}
;! file-hex patc: 50 41 54 43
;! stderr: Warning: {dir}/patc: damaged O65 object: the file ends early
;! out-hex: 50 41 54 43 48 45 4F 46
