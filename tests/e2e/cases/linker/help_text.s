; The help text goes to standard output and ends the run with status 0.
;! program: kestrel-link
;! args: --help
;! stdout: 65816 linker
;! stdout:
;! stdout: Usage: kestrel-link [<option> [<...>]] <file> [<...>]
;! stdout:
;! stdout: Links O65 and IPS files together and produces an IPS file.
;! stdout:
;! stdout: Options:
;! stdout:  --help, -h            This help
;! stdout:  --version, -V         Displays version information
;! stdout:  -o <file>             Places the output into <file>
;! stdout:
;! stdout: No warranty whatsoever.
