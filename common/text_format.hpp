// Formatted text appended to a string, with the format checked by the compiler.
#pragma once

#include <string>

namespace kestrel {

// Appends the printf-style text; one piece is cut at 511 bytes.
void append_format(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace kestrel
