; Table-driven directives: the .nop filler, segments, scopes and .link.
;! args: -f raw -o {out} {src}
;! exit: 1
; .nop fills exactly its count: NOPs, then a BRA over the rest, then a BRL
    .nop 0
    .nop 1
;! out-hex: EA
    .nop 2
;! out-hex: EA EA
    .nop 3
;! out-hex: 80 01 EA
    .nop 129
;! out-hex: 80 7F EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
    .nop 130
;! out-hex: 82 7F 00 EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA
; the count may come from labels that are already known
start:
    .nop start-$107
;! out-hex: EA EA
; counts that cannot be expanded are refused and fill nothing
    .nop -1
;! stderr: Error: .nop count 4294967295 is too large (at most 1048576 bytes can be filled)
    .nop !$100001
;! stderr: Error: .nop count 1048577 is too large (at most 1048576 bytes can be filled)
    .nop $10000
;! stderr: Error: '$10000' is invalid parameter for '.nop' in current context (0 choices).
    .nop
;! stderr: Error: '' is invalid parameter for '.nop' in current context (0 choices).
; .link takes "group" or "page" and a number that fits
    .link group 5
    .link page $3F
    .link page $100
;! stderr: Error: 'page $100' is invalid parameter for '.link' in current context (0 choices).
    .link other 1
;! stderr: Error: 'other 1' is invalid parameter for '.link' in current context (0 choices).
; a nested scope: its labels are gone when it closes
.(
inner nop
.)
;! out-hex: EA
; segments: the raw image holds TEXT, DATA, BSS, ZERO in that order
    .data
    .byt $DD
    .zero
    .byt $22
    .bss
    .byt $BB
    .text
    .byt $11
;! out-hex: 11 DD BB 22
;! stderr: Warning: RAW file is never relocated - .link statement ignored.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Warning: Labels are not written into a RAW file.
;! stderr: Labels in the TEXT segment:
;! stderr:  0109 start
