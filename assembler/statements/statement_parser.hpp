// One statement of source text turned into effects on the object.
#pragma once

#include "assembler/expr/statement_cursor.hpp"

namespace kestrel {

struct object;

void assemble_statement(statement_cursor& cursor, object& obj);

} // namespace kestrel
