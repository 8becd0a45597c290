; A module's DATA lies right after its TEXT (main: TEXT $C08000, 15 bytes; DATA $C0800F)
; and is written with it. TEXT's references to DATA (lda @tbl, lda tbl+1), DATA's to
; TEXT (.word start) and to DATA (.long tbl) get the final addresses; another module
; reads the DATA global tbl. The BSS label buffer keeps its assembled RAM address $0200.
; The debug symbols list the DATA globals too.
;! step: kestrel -o {dir}/main.o65 {src}
;! step: kestrel -o {dir}/lib.o65 {file:lib.s}
;! file lib.s: show:   lda tbl
;! file lib.s:         rtl
;! program: kestrel-link
;! args: -o {out} --debug-symbols {dir}/labels.sym {dir}/main.o65 {dir}/lib.o65
;! out-hex: 50 41 54 43 48
;! out-hex: 00 80 00 00 17
;! out-hex: AF 0F 80 C0 AD 10 80 8D 00 02 22 17 80 C0 60
;! out-hex: 01 02 03 00 80 0F 80 C0
;! out-hex: 00 80 17 00 04 AD 0F 80 6B
;! out-hex: 45 4F 46
;! text labels.sym: [labels]
;! text labels.sym: c0:8000 start
;! text labels.sym: c0:800f tbl
;! text labels.sym: c0:8012 ptr
;! text labels.sym: c0:8017 show
start:  lda @tbl
        lda tbl+1
        sta buffer
        jsl show
        rts
        .data
tbl:    .byt 1, 2, 3
ptr:    .word start
        .long tbl
        .bss
        *= $0200
buffer: .byt 0
