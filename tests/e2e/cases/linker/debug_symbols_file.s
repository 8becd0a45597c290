; --debug-symbols writes every global at its final address in the "[labels]" format
; that emulator debuggers load, in address order. The object lands right after the
; block, the tightest free interval.
;! step: kestrel -o {dir}/main.o65 {src}
;! step: kestrel -I -o {dir}/block.ips {file:block.s}
;! file block.s:  *= $C38000
;! file block.s: fixed_entry: rts
;! program: kestrel-link
;! args: --debug-symbols {out} -o {dir}/linked.ips {dir}/main.o65 {dir}/block.ips
;! out-line: [labels]
;! out-line: c3:8000 fixed_entry
;! out-line: c3:8001 start
;! out-line: c3:8003 loop
start:  nop
        nop
loop:   bra loop
