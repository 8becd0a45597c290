/*
 * Formats the usage and version texts onto a stream the caller passes in; both functions leave
 * that stream open and neither ends the program, so what follows is up to the caller.
 */
#include "assembler/driver/program_texts.hpp"

namespace kestrel {

void print_help(std::FILE* out, const char* program_name)
{
    // The adjacent literals join into one format string whose single %s takes program_name, so
    // "kestrel" gives "Usage: kestrel [<option> ...". A literal percent sign added to the text
    // must be written %%.
    std::fprintf(out,
                 "65816 assembler\n"
                 "\n"
                 "Usage: %s [<option> [<...>]] <file> [<...>]\n"
                 "\n"
                 "Assembles 65816 code.\n"
                 "\n"
                 "Options:\n"
                 " --help, -h            This help\n"
                 " --version, -V         Displays version information\n"
                 " -o <file>             Places the output into <file>\n"
                 " -E                    Preprocess only\n"
                 " -c                    Ignored for gcc-compatibility\n"
                 " --jumps, -J           Automatically correct short jumps\n"
                 " --version             Displays version information\n"
                 " --submethod <method>  Select subprocess method: temp,thread,pipe\n"
                 " -f, --outformat <fmt> Select output format: ips,raw,o65 (default: o65)\n"
                 "                         -I is short for -fips\n"
                 " -W <type>             Enable warnings\n"
                 "\n"
                 "No warranty whatsoever.\n",
                 program_name);
}

void print_version(std::FILE* out, const char* program_name)
{
    // The first %s takes program_name and the second KESTREL_VERSION, which must therefore be a
    // NUL-ended string, not a number.
    std::fprintf(out,
                 "%s %s\n"
                 "This program comes with no warranty whatsoever, to the extent permitted by law.\n",
                 program_name, KESTREL_VERSION);
}

} // namespace kestrel
