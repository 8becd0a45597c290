// The shape of a character constant: 'c' or '\c' (a backslash and one character),
// and the escapes it shares with quoted strings.
// The preprocessing transform, the statement splitter and the token reader all pass
// over one as a unit, so that a ';', ':' or '"' in it means itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrel {

// What a backslash and `c` stand for in a character constant or a quoted string: "n"
// the line feed, "r" the carriage return, anything else `c` itself.
inline char escaped_character(char c)
{
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    default: return c;
    }
}

// The length (3 or 4) of the character constant that `text` begins with, or 0.
inline std::size_t character_constant_length(std::string_view text)
{
    if (text.size() < 3 || text[0] != '\'')
        return 0;
    if (text[1] == '\\')
        return text.size() >= 4 && text[3] == '\'' ? 4 : 0;
    return text[1] != '\'' && text[2] == '\'' ? 3 : 0;
}

} // namespace kestrel
