// .incbin "file"[, offset[, length]]: the bytes of a file, found beside the source or in
// the include directories.
#pragma once

#include "assembler/expr/statement_cursor.hpp"

#include <string_view>

namespace kestrel {

struct object;

void assemble_binary_include(statement_cursor& cursor, object& obj, std::string_view word);

} // namespace kestrel
