// The directives that read their own arguments rather than an addressing mode of the
// opcode table: reserved space (.res), alignment (.align) and binary files (.incbin).
#pragma once

#include "assembler/expr/statement_cursor.hpp"

#include <cstdint>
#include <string_view>

namespace kestrel {

struct object;

// The most bytes one of these directives emits: the 65816's whole address space.
inline constexpr std::uint32_t max_directive_bytes = 0x1000000;

// Performs the directive named `word` with the text at the cursor; false when `word`
// is none of them.
bool assemble_argument_directive(std::string_view word, statement_cursor& cursor, object& obj);

} // namespace kestrel
