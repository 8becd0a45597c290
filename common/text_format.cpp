/*
 * Formats into a fixed stack buffer and appends the result to the caller's string.
 */
#include "common/text_format.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace kestrel {

void append_format(std::string& text, const char* format, ...)
{
    char piece[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    // vsnprintf returns the untruncated length, so 600 is clamped to the 511 bytes actually
    // stored; an error (negative) appends nothing.
    if (length > 0)
        text.append(piece, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof piece - 1));
}

} // namespace kestrel
