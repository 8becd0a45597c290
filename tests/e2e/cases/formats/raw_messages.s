; The raw image is every segment's bytes (TEXT, DATA, BSS, ZERO) with nothing else; what
; it cannot carry is reported per segment. A closed nested scope leaves an entry in the
; label tables of all four segments, so each of them warns about labels.
;! args: -f raw -o {out} {src}
;! exit: 1
;! out-hex: AD 00 00  01 02 34 12 00 00 00 00 00 00  09
;! stderr: Warning: RAW file is never relocated - .link statement ignored.
;! stderr: Error: 16-bit externs aren't supported in RAW format.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Warning: RAW file has no 'origin', but we're writing a segment that is supposed to have origin of $8000.
;! stderr: Error: 16-bit externs aren't supported in RAW format.
;! stderr: Error: Lo-byte-type externs aren't supported in RAW format.
;! stderr: Error: Hi-byte-type externs aren't supported in RAW format.
;! stderr: Error: 24-bit externs aren't supported in RAW format.
;! stderr: Error: Segment-type externs aren't supported in RAW format.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Warning: RAW file has no 'origin', but we're writing a segment that is supposed to have origin of $100.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  8000 main
;! stderr: Externs in the TEXT segment:
;! stderr:  8001 !ext
;! stderr: Externs in the DATA segment:
;! stderr:  0102 !ext+4660
;! stderr:  0104 @ext
;! stderr:  0107 <ext
;! stderr:  0108 >ext
;! stderr:  0109 ^ext
    .link group 1
*=$8000
main lda ext
    .data
*=$100
    .byt 1, 2
    .word ext+$1234
    .long ext
    .byt <ext, >ext, ^ext
    .zero
    .(
inner .byt 9
    .)
