; The version text goes to standard output; the input named after it is never read.
;! args: -V {dir}/never-read.s
;! stdout: kestrel 1.6.0
;! stdout: This program comes with no warranty whatsoever, to the extent permitted by law.
