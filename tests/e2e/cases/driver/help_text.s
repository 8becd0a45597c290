; The help text goes to standard output with the invocation name; nothing is assembled.
;! args: -h {src}
;! stdout: 65816 assembler
;! stdout: 
;! stdout: Usage: kestrel [<option> [<...>]] <file> [<...>]
;! stdout: 
;! stdout: Assembles 65816 code.
;! stdout: 
;! stdout: Options:
;! stdout:  --help, -h            This help
;! stdout:  --version, -V         Displays version information
;! stdout:  -o <file>             Places the output into <file>
;! stdout:  -E                    Preprocess only
;! stdout:  -c                    Ignored for gcc-compatibility
;! stdout:  --jumps, -J           Automatically correct short jumps
;! stdout:  --version             Displays version information
;! stdout:  --submethod <method>  Select subprocess method: temp,thread,pipe
;! stdout:  -f, --outformat <fmt> Select output format: ips,raw,o65 (default: o65)
;! stdout:                          -I is short for -fips
;! stdout:  -W <type>             Enable warnings
;! stdout: 
;! stdout: No warranty whatsoever.
