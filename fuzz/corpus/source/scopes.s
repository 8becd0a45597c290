outer:
.(
 &shared = 3
-  lda (table),y : bne -
+  .nop 12
 bra +
 .word outer, shared+2, <outer, >outer, ^outer
 .long far_away-1
+ rts
.)
table: .byt "text;with\"quote", 0
 *= $8000
 .al : .xl : lda #1 : ldx #$1234 : .as : .xs : lda #1
 .link group 3
 .data
data1: .word data1
 .zero
 .bss
