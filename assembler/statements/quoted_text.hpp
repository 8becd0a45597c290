// A double-quoted string of a statement, as .byt and .incbin read it: a backslash takes
// the next character ("n" the line feed, "r" the carriage return, anything else itself).
#pragma once

#include "assembler/expr/character_constant.hpp"
#include "assembler/expr/statement_cursor.hpp"

namespace kestrel {

// Reads the string at the cursor (which is on its opening quote), handing every
// character to `take`. Returns whether the closing quote was found; a string left open
// runs to the end of the statement.
template <typename Take>
bool read_quoted_text(statement_cursor& cursor, Take&& take)
{
    ++cursor.pos; // the opening quote
    while (!at_end(cursor)) {
        char c = peek(cursor);
        ++cursor.pos;
        if (c == '"')
            return true;
        if (c == '\\') {
            if (at_end(cursor))
                return false;
            c = escaped_character(peek(cursor));
            ++cursor.pos;
        }
        take(c);
    }
    return false;
}

} // namespace kestrel
