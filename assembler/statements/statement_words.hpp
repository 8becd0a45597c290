// Words of a statement: labels, "*", anonymous "+"/"-" runs, mnemonics and directives.
#pragma once

#include "assembler/expr/statement_cursor.hpp"

#include <string_view>

namespace kestrel {

struct object;

// Reads one word at the cursor; the result may be empty.
std::string_view read_word(statement_cursor& cursor);

// True when the parser refused an operand of this statement for its nesting depth; the
// refusal is then reported once, quoting the text from `operands_start` on.
bool refused_for_depth(const statement_cursor& cursor, std::size_t operands_start, object& obj);

} // namespace kestrel
