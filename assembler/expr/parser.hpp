// The expression parser: a recursive precedence parser that never prints anything.
#pragma once

#include "assembler/expr/operand.hpp"
#include "assembler/expr/statement_cursor.hpp"

#include <string>
#include <string_view>

namespace kestrel {

struct generated_labels;

// Deepest nesting of sub-expressions the parser accepts; deeper text is refused and
// the cursor's nesting_too_deep flag is set so the caller can say why.
inline constexpr unsigned max_expression_depth = 1000;

// True for the names that are words of the language (mnemonics, directives) and never
// a label reference. The statement layer, which owns the opcode table, hands it in.
using reserved_word_test = bool (*)(std::string_view name);

std::string read_token(statement_cursor& cursor);
node_ptr parse_expression(statement_cursor& cursor, generated_labels& anon, reserved_word_test reserved,
                          unsigned level, char excluded);
bool parse_operand(statement_cursor& cursor, operand& result, generated_labels& anon, reserved_word_test reserved);

} // namespace kestrel
