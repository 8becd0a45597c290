#pragma once

#include "assembler/object/object.hpp"

#include <cstdint>
#include <cstdio>

namespace kestrel {

// Record addresses that carry symbols instead of data.
inline constexpr std::uint32_t IPS_ADDRESS_EXTERN = 1;
inline constexpr std::uint32_t IPS_ADDRESS_GLOBAL = 2;

// Longest data of one record (its length field has two bytes), and the size in which
// runs of bytes are cut into data records.
inline constexpr std::uint32_t IPS_MAX_RECORD = 0xFFFF;
inline constexpr std::uint32_t IPS_DATA_PIECE = 20000;

void write_ips(const object& obj, std::FILE* out);

} // namespace kestrel
