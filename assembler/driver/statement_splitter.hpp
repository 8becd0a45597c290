// Cutting a line into statements at ":", carriage return and line feed, except inside
// double-quoted strings (where a backslash escapes the next character).
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrel {

inline bool is_separator(char c)
{
    return c == ':' || c == '\r' || c == '\n';
}

// Calls `handle` with the text of every non-empty statement of `line`, in order.
template <typename Handler>
void for_each_statement(std::string_view line, Handler&& handle)
{
    const std::size_t length = line.size();
    std::size_t begin = 0;
    while (begin < length) {
        bool in_string = false;
        std::size_t i = begin;
        for (; i < length; ++i) {
            const char c = line[i];
            if (in_string && c == '\\' && i + 1 < length)
                ++i;
            else if (c == '"')
                in_string = !in_string;
            else if (!in_string && is_separator(c))
                break;
        }
        if (i > begin)
            handle(line.substr(begin, i - begin));
        begin = i + 1;
    }
}

} // namespace kestrel
