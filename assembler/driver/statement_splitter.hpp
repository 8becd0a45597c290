// Cutting a line into statements at ":", carriage return and line feed, except inside
// double-quoted strings (where a backslash escapes the next character) and character
// constants.
#pragma once

#include "assembler/expr/character_constant.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace kestrel {

inline bool is_separator(char c)
{
    return c == ':' || c == '\r' || c == '\n';
}

namespace splitter_detail {

// Characters that matter to the scan: bit 1 outside strings (separators and quotes),
// bit 2 inside a string (the quote and the backslash).
constexpr std::array<unsigned char, 256> make_stops()
{
    std::array<unsigned char, 256> stops{};
    stops[':'] = stops['\r'] = stops['\n'] = 1;
    stops['"'] = 1 | 2;
    stops['\\'] = 2;
    stops['\''] = 1;
    return stops;
}

inline constexpr std::array<unsigned char, 256> stops = make_stops();

} // namespace splitter_detail

// The separator that ended `statement`, a piece of `line` handed out by
// for_each_statement; 0 when it ran to the end of the line.
inline char separator_after(std::string_view line, std::string_view statement)
{
    const std::size_t end = static_cast<std::size_t>(statement.data() - line.data()) + statement.size();
    return end < line.size() ? line[end] : '\0';
}

// Calls `handle` with the text of every non-empty statement of `line`, in order.
template <typename Handler>
void for_each_statement(std::string_view line, Handler&& handle)
{
    const std::size_t length = line.size();
    std::size_t begin = 0;
    while (begin < length) {
        unsigned char state = 1; // every statement starts outside a string
        std::size_t i = begin;
        for (; i < length; ++i) {
            const char c = line[i];
            if (!(splitter_detail::stops[static_cast<unsigned char>(c)] & state))
                continue;
            if (c == '"') {
                state ^= 1 | 2;
            } else if (c == '\'') {
                if (const std::size_t constant = character_constant_length(line.substr(i)))
                    i += constant - 1; // a ':' or '"' in it is itself
            } else if (c == '\\') {
                if (i + 1 < length)
                    ++i;
            } else {
                break; // a separator outside a string
            }
        }
        if (i > begin)
            handle(line.substr(begin, i - begin));
        begin = i + 1;
    }
}

} // namespace kestrel
