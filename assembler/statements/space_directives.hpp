// .res n[, fill] and .align n[, fill]: space filled with a byte, or in BSS and ZERO only
// a move of the position.
#pragma once

#include "assembler/expr/statement_cursor.hpp"

#include <string_view>

namespace kestrel {

struct object;

void assemble_reserve(statement_cursor& cursor, object& obj, std::string_view word);
void assemble_align(statement_cursor& cursor, object& obj, std::string_view word);

} // namespace kestrel
