; Under a low limit of open descriptors the jobs started ahead are as many as fit, so many
; inputs assemble as they do one job at a time (before, most of them failed with "Too many
; open files" when the processors allowed more jobs than the limit holds).
;! limit open-files: 32
;! args: -f raw -o {out} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src}
;! out-size: 60
;! out-at 59: EA
 nop
