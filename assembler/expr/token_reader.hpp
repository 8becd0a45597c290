// Cutting one token (a number or a name) out of statement text without copying it.
#pragma once

#include "assembler/expr/statement_cursor.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

enum class token_kind : std::uint8_t { empty, number, name };

// How a number is written: decimal digits, "$"/"0x" hexadecimal, "%" binary, or a
// character constant in single quotes.
enum class number_form : std::uint8_t { decimal, hex, binary, character };

struct token {
    token_kind kind = token_kind::empty;
    number_form form = number_form::decimal;
    bool negative = false; // written with a leading "-" ("$-", "-0x", "-12")
    // The digits (after any sign and radix mark), the name, or a character constant
    // with its quotes.
    std::string_view text;
};

// Skips blanks and reads one token; an empty token leaves the cursor after the blanks.
// "_" in hexadecimal and binary digits only separates them. A binary number that runs
// on into other letters or digits, and a quote that is no character constant ('c',
// '\c'), give an empty token with the cursor on its first character.
token scan_token(statement_cursor& cursor);

// The 32-bit value of a number token, wrapping around.
std::int32_t number_value(const token& tok);

// The token as text: names as written, numbers in their "$"/"$-"/"-" spelling.
std::string token_text(const token& tok);

} // namespace kestrel
