; A file that is neither an IPS patch nor an O65 object (an empty file, a source text)
; is reported, naming the file, and contributes nothing; the run ends with status 1.
;! step: kestrel -o {dir}/good.o65 {src}
;! file-hex empty:
;! file main.s: start: lda #1
;! program: kestrel-link
;! args: -o {out} {file:empty} {dir}/good.o65 {file:main.s}
;! exit: 1
;! stderr: Error: {dir}/empty: not an O65 object or IPS patch
;! stderr: Error: {dir}/main.s: not an O65 object or IPS patch
;! out-hex: 50 41 54 43 48 00 80 00 00 01 01 45 4F 46
good: .byt 1
