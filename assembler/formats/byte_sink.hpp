// Small helpers that put numbers and bytes on an output stream in a fixed byte order.
// Write errors are left to the caller, who checks the stream once when closing it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace kestrel {

void put_byte(std::FILE* out, std::uint8_t value);
void put_bytes(std::FILE* out, std::span<const std::uint8_t> bytes);
void put_text(std::FILE* out, std::string_view text); // the characters, without a terminator

// The low `width` bytes of `value`, lowest first / highest first.
void put_little_endian(std::FILE* out, std::uint64_t value, unsigned width);
void put_big_endian(std::FILE* out, std::uint64_t value, unsigned width);

// `count` copies of one byte, written in blocks so no large buffer is built.
void put_repeated(std::FILE* out, std::uint8_t value, std::uint64_t count);

} // namespace kestrel
