 lda #$12 : ldx #$1234 : ldy.b $10 : sta $7E0000,x
 adc ($10),y : sbc [$12],y : and ($14,x) : ora $16,s : eor ($18,s),y
 asl : lsr a : rol $2000 : ror $2000,x : inc : dec $10
 jmp ($8000) : jmp ($8000,x) : jml [$10] : jsr sub : jsl far : rtl : rts : rti
 mvn $7E,$7F : mvp $00,$01 : pea $1234 : pei ($10) : per here
 rep #$30 : sep #$20 : xba : xce : wai : stp : brk : cop #1
here: bra here : brl here : bne - : beq + : bcc ++
sub: rts
