/*
 * Prints the help and version texts to the stream it is given. Both functions have the same
 * signature, so that a caller can choose one and pass it on as a callback.
 */
#include "linker/link_texts.hpp"

#include "common/version.hpp"

namespace kestrel::linker {

void print_link_help(std::FILE* out, const char* program_name)
{
    // The text is itself the format string: a literal percent sign in it would have to be doubled.
    std::fprintf(out,
                 "65816 linker\n"
                 "\n"
                 "Usage: %s [<option> [<...>]] <file> [<...>]\n"
                 "\n"
                 "Links O65 and IPS files together and produces an IPS file.\n"
                 "\n"
                 "Options:\n"
                 " --help, -h            This help\n"
                 " --version, -V         Displays version information\n"
                 " -o <file>             Places the output into <file>\n"
                 "\n"
                 "No warranty whatsoever.\n",
                 program_name);
}

void print_link_version(std::FILE* out, const char* program_name)
{
    std::fprintf(out,
                 "%s %s\n"
                 "This program comes with no warranty whatsoever, to the extent permitted by law.\n",
                 program_name, KESTREL_VERSION);
}

} // namespace kestrel::linker
