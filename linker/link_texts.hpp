// The help and version texts of kestrel-link, printed on standard output.
#pragma once

#include <cstdio>

namespace kestrel::linker {

void print_link_help(std::FILE* out, const char* program_name);
void print_link_version(std::FILE* out, const char* program_name);

} // namespace kestrel::linker
