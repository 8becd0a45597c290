; Found by fuzzing: every enclosing level retried the failing right side of an operator,
; so a line of nested sub-expressions that fail took exponential time (this one would
; have taken hours). A failure is now known once per place and binding level.
;! args: -o {out} {src}
;! exit: 1
;! stderr: Error: 'q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*' is invalid parameter for 'lda' in current context (0 choices).
 lda q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*q^(b---F*
