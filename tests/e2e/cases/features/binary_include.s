; ".incbin" puts a file's bytes, or the part that an offset and a length select, into
; the segment. The file is looked for beside the source, then in the --include-dir
; directories in order; --make-deps names the file it read. A file that is missing or
; not a file, and a part outside the file, are refused with a message.
;! file src/main.s:  .incbin "data.bin"
;! file src/main.s:  .incbin "data.bin", 6
;! file src/main.s:  .incbin "data.bin", 2, 3
;! file src/main.s:  .incbin "font.bin"
;! file src/main.s:  .incbin "data.bin", 9
;! file src/main.s:  .incbin "data.bin", 10
;! file src/main.s:  .incbin "data.bin", 3, 7
;! file src/main.s:  .incbin "data.bin", -1
;! file src/main.s:  .incbin "missing.bin"
;! file src/main.s:  .incbin "../gfx"
;! file src/main.s:  .incbin data.bin
;! file src/main.s:  .incbin "data.bin" 2
;! file src/data.bin: ABCDEFGH
;! file gfx/font.bin: xy
;! file inc/font.bin: not this one
;! args: --include-dir gfx --include-dir inc --make-deps deps.d -f raw -o {out} src/main.s
;! exit: 1
;! out-hex: 41 42 43 44 45 46 47 48 0A  47 48 0A  43 44 45  78 79 0A
;! stderr: Error: .incbin "data.bin": offset 10 lies outside the file (9 bytes)
;! stderr: Error: .incbin "data.bin": 7 bytes from offset 3 reach past the end of the file (9 bytes)
;! stderr: Error: .incbin "data.bin": offset -1 lies outside the file (9 bytes)
;! stderr: Error: .incbin "missing.bin": no such file beside the source or in the include directories
;! stderr: Error: .incbin "../gfx": src/../gfx is not a regular file
;! stderr: Error: 'data.bin' is invalid parameter for '.incbin' in current context (0 choices).
;! stderr: Error: '"data.bin" 2' is invalid parameter for '.incbin' in current context (0 choices).
;! text deps.d: {out}: \
;! text deps.d:  src/main.s \
;! text deps.d:  src/data.bin \
;! text deps.d:  gfx/font.bin
;! text deps.d: 
;! text deps.d: src/data.bin:
;! text deps.d: 
;! text deps.d: gfx/font.bin:
