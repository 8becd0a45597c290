 .text
code: nop
 .data
value: .word code
 .bss
space: .byt 0
 .zero
zp: .byt 0
 .text
 lda value : lda zp : lda space
 .link page 5
 .link group 2
 .link page $100
