// The data lists .byt, .word and .long: items of 1, 2 or 3 bytes, and strings in .byt.
#pragma once

#include "assembler/expr/statement_cursor.hpp"

#include <string_view>

namespace kestrel {

struct object;

// The item size of a data-list word (".byt" 1, ".word" 2, ".long" 3), or 0.
unsigned data_item_size(std::string_view word);

// Reads the list after the word and emits it whole, or nothing when an item is invalid.
void assemble_data_list(statement_cursor& cursor, object& obj, unsigned item_size);

} // namespace kestrel
