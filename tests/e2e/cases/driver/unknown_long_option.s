;! args: --output={out} --bogus {src}
;! exit: 255
;! stderr: kestrel: unrecognized option '--bogus'
;! out: absent
