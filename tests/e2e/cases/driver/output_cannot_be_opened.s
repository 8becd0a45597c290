; The name is reported the way perror does and the run ends at once.
;! args: -o {dir}/no/such/dir/out {src}
;! exit: 255
;! stderr: {dir}/no/such/dir/out: No such file or directory
