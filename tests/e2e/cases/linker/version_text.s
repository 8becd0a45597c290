; The version names the program as it was invoked.
;! program: kestrel-link
;! args: -V
;! stdout: kestrel-link 1.6.0
;! stdout: This program comes with no warranty whatsoever, to the extent permitted by law.
