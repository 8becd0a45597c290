; A record of length 0 is a run: a 2-byte count and one byte stand for that many copies
; of the byte at the record's offset (here 5 x $EA at $012000), and the record after it
; is read in its place.
;! program: kestrel-link
;! args: -o {out} {file:runs.ips}
;! file-hex runs.ips: 50 41 54 43 48 01 20 00 00 00 00 05 EA 01 00 00 00 01 60 45 4F 46
;! out-hex: 50 41 54 43 48 01 00 00 00 01 60 01 20 00 00 05 EA EA EA EA EA 45 4F 46
