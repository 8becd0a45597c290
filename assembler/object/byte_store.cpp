// STUB: to be implemented
#include "assembler/object/byte_store.hpp"
namespace kestrel {
void store_byte(byte_store&, std::uint32_t, std::uint8_t) {}
std::uint8_t read_byte(const byte_store&, std::uint32_t) { return 0; }
std::uint32_t lowest_address(const byte_store&) { return 0; }
std::uint64_t end_address(const byte_store&) { return 0; }
std::vector<std::uint8_t> flatten(const byte_store&) { return {}; }
std::vector<std::uint8_t> bytes_in_range(const byte_store&, std::uint32_t, std::uint32_t) { return {}; }
run_span next_run(const byte_store&, std::uint32_t) { return {}; }
}
