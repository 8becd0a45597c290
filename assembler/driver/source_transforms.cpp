#include "assembler/driver/source_transforms.hpp"

#include "assembler/expr/character_constant.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace kestrel {

namespace {

// Words after "#" that keep it visible to the preprocessor, tried in this order.
constexpr std::array<std::string_view, 10> directive_words{
    "ifdef", "define", "ifndef", "include", "endif", "else", "undef", "#", "if ", "if(",
};

std::size_t directive_length(std::string_view rest)
{
    if (rest.empty() || (rest[0] != 'i' && rest[0] != 'd' && rest[0] != 'e' && rest[0] != 'u' && rest[0] != '#'))
        return std::string_view::npos; // most often an immediate operand
    for (std::string_view word : directive_words)
        if (rest.substr(0, word.size()) == word)
            return word.size();
    return std::string_view::npos;
}

// The characters that can change the text or the state, for each state of the scan:
// outside strings, inside a string, and inside a comment. Everything else is copied in
// stretches without a look at it.
enum scan_state : std::uint8_t { PLAIN = 1, IN_STRING = 2, IN_COMMENT = 4 };

constexpr std::array<std::uint8_t, 256> make_stops()
{
    std::array<std::uint8_t, 256> stops{};
    stops['#'] = PLAIN | IN_STRING | IN_COMMENT;
    stops[';'] = PLAIN | IN_COMMENT;
    stops['"'] = PLAIN | IN_STRING;
    stops['\\'] = IN_STRING;
    stops['\''] = PLAIN;
    return stops;
}

constexpr std::array<std::uint8_t, 256> stops = make_stops();

// The characters of a character constant at the start of `rest` that are passed over
// as text, so that its ";" or double quote is not taken for a comment or a string; a
// "#" in it is left to be examined. 1 for a quote that starts no constant.
std::size_t character_constant_skip(std::string_view rest)
{
    const std::size_t length = character_constant_length(rest);
    if (length == 0)
        return 1;
    return rest[length - 2] == '#' ? length - 2 : length;
}

} // namespace

// Only a ";" outside double-quoted strings and character constants starts a comment. The preprocessor keeps
// string contents, so a ";" inside one reaches the assembler as it was written. Strings
// are found as the statement parser finds them: a backslash takes the next character,
// and a string left open runs to the end of the line. Once a comment has begun, quotes
// mean nothing for the rest of the line. Every "#" is examined wherever it stands, even
// right after a backslash.
void transform_outbound(std::string_view line, std::string& out)
{
    out.reserve(out.size() + line.size() + 16);
    std::size_t copied = 0; // characters of `line` already handled
    std::uint8_t state = PLAIN;
    const std::size_t length = line.size();
    std::size_t i = 0;
    for (;;) {
        while (i < length && !(stops[static_cast<unsigned char>(line[i])] & state))
            ++i;
        if (i >= length)
            break;
        const char c = line[i];
        if (c == '"') {
            state = state == IN_STRING ? PLAIN : IN_STRING;
            ++i;
            continue;
        }
        if (c == '\'') {
            i += character_constant_skip(line.substr(i));
            continue;
        }
        if (c == '\\') {
            // Takes the next character, unless that is a "#", which is examined all the same.
            i += i + 1 < length && line[i + 1] != '#' ? 2 : 1;
            continue;
        }
        out.append(line.data() + copied, i - copied);
        if (c == ';') {
            out += "//";
            state = IN_COMMENT;
        } else {
            const std::size_t word = directive_length(line.substr(i + 1));
            if (word == std::string_view::npos) {
                out += ESCAPE_BYTE;
            } else {
                out.append(line.substr(i, word + 1));
                i += word;
            }
        }
        copied = ++i;
    }
    out.append(line.data() + copied, length - copied);
}

void transform_inbound(char* text, std::size_t length)
{
    for (char* p = text; (p = static_cast<char*>(std::memchr(p, ESCAPE_BYTE, length - (p - text)))); ++p)
        *p = '#';
}

} // namespace kestrel
