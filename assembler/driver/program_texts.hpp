// The help and version texts of kestrel, printed on standard output.
#pragma once

#include <cstdio>

namespace kestrel {

inline constexpr const char* KESTREL_VERSION = "1.6.0";

void print_help(std::FILE* out, const char* program_name);
void print_version(std::FILE* out, const char* program_name);

} // namespace kestrel
