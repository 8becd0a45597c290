; Only a file that starts with the five bytes "PATCH" is a patch: "PATC" is read as an
; (empty) O65 object, whose module has no bytes and so no record.
;! program: kestrel-link
;! args: -o {out} {file:patc}
;! file-hex patc: 50 41 54 43
;! out-hex: 50 41 54 43 48 45 4F 46
