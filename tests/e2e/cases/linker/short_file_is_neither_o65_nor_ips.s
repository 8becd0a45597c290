; Only a file that starts with the five bytes "PATCH" is a patch, and only one that
; starts with the marker $01 $00 and "o65" an object: "PATC" is neither, is reported and
; contributes nothing, and the run ends with status 1.
;! program: kestrel-link
;! args: -o {out} {file:patc}
;! file-hex patc: 50 41 54 43
;! exit: 1
;! stderr: Error: {dir}/patc: not an O65 object or IPS patch
;! out-hex: 50 41 54 43 48 45 4F 46
