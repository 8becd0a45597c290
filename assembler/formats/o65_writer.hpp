#pragma once

#include "assembler/object/object.hpp"

#include <cstdint>
#include <cstdio>

namespace kestrel {

void write_o65(const object& obj, std::FILE* out);

// No fewer bytes than write_o65 writes for `obj` once its pass is finished.
std::uint64_t most_o65_bytes(const object& obj);

} // namespace kestrel
