/*
 * Reads the preprocessor's line markers and writes file names as quoted literals. The two
 * directions match: the escapes that quoted_file_name produces are among those read_quoted
 * decodes, so a name survives the round trip. Bytes from 0x80 up pass through unchanged both ways.
 */
#include "assembler/driver/line_markers.hpp"

#include <limits>

namespace kestrel {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_octal(char c)
{
    return c >= '0' && c <= '7';
}

// Reads the quoted name that starts at `i` (at its opening quote); false when the
// closing quote is missing.
bool read_quoted(std::string_view text, std::size_t i, std::string& name)
{
    name.clear();
    for (++i; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            return true;
        // A backslash that ends the text has nothing to escape and is kept as it is; the closing
        // quote is then missing, so the result is false.
        if (c != '\\' || i + 1 >= text.size()) {
            name += c;
            continue;
        }
        const char next = text[++i];
        if (next == 'n') {
            name += '\n';
        } else if (is_octal(next)) {
            unsigned value = 0;
            std::size_t digits = 0;
            // Takes at most three digits: \101 gives 1 * 64 + 0 * 8 + 1 = 65, the letter A.
            for (; digits < 3 && i < text.size() && is_octal(text[i]); ++digits, ++i)
                value = value * 8 + static_cast<unsigned>(text[i] - '0');
            // The digit loop stops one past the last digit; stepping back keeps the outer ++i from
            // skipping a character.
            --i;
            name += static_cast<char>(value & 0xFF);
        } else {
            name += next;
        }
    }
    return false;
}

} // namespace

bool parse_line_marker(std::string_view text, line_marker& marker)
{
    // The length test comes first, so the three indexed characters exist. A #line directive fails
    // at text[1].
    if (text.size() < 5 || text[0] != '#' || text[1] != ' ' || !is_digit(text[2]))
        return false;
    // Any line up to this bound can take another digit, since line * 10 + 9 still fits; a larger
    // one is refused before it wraps.
    constexpr unsigned long most = std::numeric_limits<unsigned long>::max() / 10 - 9;
    unsigned long line = 0;
    std::size_t i = 2;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        if (line > most)
            return false;
        line = line * 10 + static_cast<unsigned long>(text[i] - '0');
    }
    if (i + 1 >= text.size() || text[i] != ' ' || text[i + 1] != '"')
        return false;
    // marker.file is overwritten even if the closing quote is missing, so its value counts only
    // after a true return. Text behind the quote, such as flags, is ignored.
    if (!read_quoted(text, i + 1, marker.file))
        return false;
    marker.line = line;
    return true;
}

std::string quoted_file_name(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            const auto byte = static_cast<unsigned char>(c);
            quoted += '\\';
            // Always three digits, so a digit that follows is not absorbed: a tab (9) before '7'
            // becomes \0117, read back as \011 and 7.
            quoted += static_cast<char>('0' + (byte >> 6));
            quoted += static_cast<char>('0' + ((byte >> 3) & 7));
            quoted += static_cast<char>('0' + (byte & 7));
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

} // namespace kestrel
