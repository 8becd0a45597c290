; -W takes the next word as its argument, so the last option lacks one.
;! args: -o {out} {src} -W
;! exit: 255
;! stderr: kestrel: option requires an argument -- 'W'
;! out: absent
