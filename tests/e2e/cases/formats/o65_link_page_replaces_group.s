; A later .link replaces an earlier one; kind 2 is a page.
;! args: -o {out} {src}
;! out-at 26: 07 0A 02 3F 00 00 00 10 02
;! out-size: 56
    .link group 5
    .link page $3F
