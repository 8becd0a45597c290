#pragma once

#include "assembler/object/object.hpp"

#include <cstdio>

namespace kestrel {

void write_ips(const object& obj, std::FILE* out);

} // namespace kestrel
