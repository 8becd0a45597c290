// Cutting one token (a number or a name) out of statement text without copying it.
#pragma once

#include "assembler/expr/statement_cursor.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

enum class token_kind : std::uint8_t { empty, number, name };

struct token {
    token_kind kind = token_kind::empty;
    bool hex = false;      // written with "$" or "0x"
    bool negative = false; // written with a leading "-" ("$-", "-0x", "-12")
    std::string_view text; // the digits (after any sign and radix mark), or the name
};

// Skips blanks and reads one token; an empty token leaves the cursor after the blanks.
token scan_token(statement_cursor& cursor);

// The 32-bit value of a number token, wrapping around.
std::int32_t number_value(const token& tok);

// The token as text: names as written, numbers in their "$"/"$-"/"-" spelling.
std::string token_text(const token& tok);

} // namespace kestrel
