#pragma once

#include "assembler/object/object.hpp"
#include "common/ips_format.hpp"

#include <cstdint>
#include <cstdio>

namespace kestrel {

// The size in which runs of bytes are cut into data records.
inline constexpr std::uint32_t IPS_DATA_PIECE = 20000;

void write_ips(const object& obj, std::FILE* out);

} // namespace kestrel
