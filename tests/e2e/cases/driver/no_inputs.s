; Options without any input file: nothing to assemble, a driver failure.
;! args: -f raw
;! exit: 255
;! stderr: Error: Assemble what? See kestrel --help
