// Statement text with a read position; reading at or past the end yields 0.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrel {

struct statement_cursor {
    std::string_view text;
    std::size_t pos = 0;
    std::size_t end = 0;
    bool nesting_too_deep = false; // set by the parser when it refused an expression for its depth
    bool colon_after = false;      // the statement was ended by a ":" (a label written "name:")
};

inline statement_cursor make_cursor(std::string_view text)
{
    return statement_cursor{text, 0, text.size(), false, false};
}

inline char peek(const statement_cursor& cursor, std::size_t ahead = 0)
{
    const std::size_t at = cursor.pos + ahead;
    return at < cursor.end && at < cursor.text.size() ? cursor.text[at] : '\0';
}

inline bool at_end(const statement_cursor& cursor)
{
    return cursor.pos >= cursor.end;
}

inline bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

inline void skip_blanks(statement_cursor& cursor)
{
    while (cursor.pos < cursor.end && cursor.pos < cursor.text.size() && is_blank(cursor.text[cursor.pos]))
        ++cursor.pos;
}

// The text from the read position to the end.
inline std::string_view remaining(const statement_cursor& cursor)
{
    return cursor.pos < cursor.end && cursor.pos < cursor.text.size()
               ? cursor.text.substr(cursor.pos, cursor.end - cursor.pos)
               : std::string_view{};
}

} // namespace kestrel
