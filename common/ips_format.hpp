// The numbers of IPS patches, with the symbol records that kestrel adds and kestrel-link
// reads. Writer and reader both take their numbers from here.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrel {

inline constexpr std::string_view IPS_HEADER = "PATCH";
inline constexpr std::string_view IPS_TRAILER = "EOF";

// Record addresses that carry symbols instead of data.
inline constexpr std::uint32_t IPS_ADDRESS_EXTERN = 1;
inline constexpr std::uint32_t IPS_ADDRESS_GLOBAL = 2;

// A record address whose three bytes spell "EOF": every reader stops there.
inline constexpr std::uint32_t IPS_EOF_ADDRESS = 0x454F46;

// Record addresses have three bytes and lengths two (both big-endian); the numbers inside
// symbol records are three bytes, little-endian.
inline constexpr unsigned IPS_ADDRESS_BYTES = 3;
inline constexpr unsigned IPS_LENGTH_BYTES = 2;
// A record of length 0 is a run: a 2-byte count (big-endian), then the byte repeated.
inline constexpr unsigned IPS_RUN_COUNT_BYTES = 2;
inline constexpr std::uint32_t IPS_MAX_RECORD = 0xFFFF;
inline constexpr std::uint32_t IPS_LARGEST_ADDRESS = 0xFFFFFF;

// Addresses in the file are folded onto a 4 MiB image.
inline constexpr std::uint32_t IPS_OFFSET_MASK = 0x3FFFFF;

// Sizes of the referencing bytes in an extern record.
inline constexpr std::uint8_t IPS_EXTERN_LOW = 1;
inline constexpr std::uint8_t IPS_EXTERN_WORD = 2;
inline constexpr std::uint8_t IPS_EXTERN_LONG = 3;

} // namespace kestrel
