; Without inputs the run fails; the output file it names is not created.
;! program: kestrel-link
;! args: -o {out}
;! exit: 255
;! stderr: Error: Link what? See kestrel-link --help
;! out: absent
