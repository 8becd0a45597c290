; -E writes the preprocessed text of every input in order, with the preprocessor's line
; markers (as the gcc of Debian 12 writes them), every hidden "#" restored and the
; operator words replaced. No listing follows.
;! args: -E {file:one.s} {file:two.s}
;! file one.s: start: lda #1 ; comment
;! file one.s: #define VALUE 5
;! file one.s:  ldx #VALUE shl 2
;! file two.s: # hidden
;! file two.s:  .byt "a;b", 1 or 2 xor not 3
;! file two.s: #elif
;! stdout: # 0 "<stdin>"
;! stdout: # 0 "<built-in>"
;! stdout: # 0 "<command-line>"
;! stdout: # 1 "/usr/include/stdc-predef.h" 1 3 4
;! stdout: # 0 "<command-line>" 2
;! stdout: # 1 "<stdin>"
;! stdout: # 1 "<stdin>"
;! stdout: start: lda #1
;! stdout: 
;! stdout:  ldx #5 << 2
;! stdout: # 0 "<stdin>"
;! stdout: # 0 "<built-in>"
;! stdout: # 0 "<command-line>"
;! stdout: # 1 "/usr/include/stdc-predef.h" 1 3 4
;! stdout: # 0 "<command-line>" 2
;! stdout: # 1 "<stdin>"
;! stdout: # 1 "<stdin>"
;! stdout: # hidden
;! stdout:  .byt "a;b", 1 | 2 ^ ~ 3
;! stdout: #elif
