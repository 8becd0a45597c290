; A file-level label in TEXT is listed under the TEXT heading: blank, value, blank, name.
;! args: -o {out} {src}
;! stderr: Labels in the TEXT segment:
;! stderr:  8000 main
*=$8000
main: nop
