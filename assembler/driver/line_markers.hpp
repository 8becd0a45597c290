// The preprocessor's line markers ('# 12 "file.s" 2': the next line is line 12 of
// file.s) and the quoted file name of the #line directive that starts every source.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

struct line_marker {
    unsigned long line = 0;
    std::string file;
};

// True when `text` is a marker: "#", a blank, a line number, a blank and a quoted name
// (with "\\", "\"", "\n" and octal escapes), optionally followed by flags.
bool parse_line_marker(std::string_view text, line_marker& marker);

// `name` as a C string literal, quotes included, for a #line directive.
std::string quoted_file_name(std::string_view name);

} // namespace kestrel
