len = 4
start: bra *
    x = * + 2
    .byt %1000_0001, 'a', ';', ':', '\'', <(end - start)
    .word $12_34, end - start, len * 2, * - start
    lda #<start
    jml start
    sep #$20
    lda #1
    .res 3, $ff
    .align 8
    .bss
buf .res len
    .text
wia
end
