; "out" is a prefix of output, outformat and out_ips.
;! args: --out {out} {src}
;! exit: 255
;! stderr: kestrel: option '--out' is ambiguous; possibilities: '--output' '--outformat' '--out_ips'
;! out: absent
