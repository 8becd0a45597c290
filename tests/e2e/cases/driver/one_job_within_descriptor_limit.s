; One job at a time under a low limit of open descriptors: the texts that wait for their
; turn hold descriptors, so fewer of them wait, and every input still assembles.
;! limit open-files: 40
;! env: KESTREL_JOBS=1
;! args: -f raw -o {out} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src} {src}
;! out-size: 60
;! out-at 59: EA
 nop
