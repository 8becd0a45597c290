// The help and version texts of kestrel, printed on standard output.
#pragma once

#include "common/version.hpp"

#include <cstdio>

namespace kestrel {

void print_help(std::FILE* out, const char* program_name);
void print_version(std::FILE* out, const char* program_name);

} // namespace kestrel
