table: .byt 1, 2, $ff, -1, 'a', "text\n", <table, >table, ^table
 .word table, table+2, -(-table-1), 65535
 .long table, $123456, far+3
 .byt
 .word 1,,2
 .nop 7 : .nop 0
 *= $FFFE
 .word $ABCD
