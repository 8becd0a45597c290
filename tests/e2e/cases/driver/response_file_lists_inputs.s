; "@file" stands for the names the file holds, one a line, in place among the other
; inputs: a line with a blank is one name, a carriage return before the line feed and
; empty lines are passed over, and a line that looks like an option is a name too.
;! args: -f raw -o {out} {src} @{file:list.txt} {file:last.s}
;! file list.txt: {dir}/with blank.s\x0d
;! file list.txt:
;! file list.txt: {dir}/-W
;! file with blank.s:  inx
;! file -W:  iny
;! file last.s:  dex
;! out-hex: EA E8 C8 CA
 nop
