#include "assembler/driver/source_transforms.hpp"

#include "assembler/driver/line_pieces.hpp"
#include "assembler/expr/character_constant.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace kestrel {

namespace {

constexpr std::size_t MOST_PER_PIECE = LINE_BUFFER_SIZE - 1;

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
// outside strings, inside a string, and inside a comment; the line feed ends every state.
// Everything else is copied in stretches without a look at it.
enum scan_state : std::uint8_t { PLAIN = 1, IN_STRING = 2, IN_COMMENT = 4 };

constexpr std::array<std::uint8_t, 256> make_stops()
{
    std::array<std::uint8_t, 256> stops{};
    stops['\n'] = PLAIN | IN_STRING | IN_COMMENT;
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

// The text a character constant at `i` can be made of: at most its four characters, and
// none past the end of its piece (the line feed, or `limit`).
std::string_view start_of_constant(const char* text, std::size_t i, std::size_t limit)
{
    std::size_t end = std::min(limit, i + 4);
    for (std::size_t j = i + 1; j < end; ++j)
        if (text[j] == '\n')
            end = j + 1;
    return std::string_view(text + i, end - i);
}

} // namespace

// Only a ";" outside double-quoted strings and character constants starts a comment. The
// preprocessor keeps string contents, so a ";" inside one reaches the assembler as it was
// written. Strings are found as the statement parser finds them: a backslash takes the
// next character, and a string left open runs to the end of the line. Once a comment has
// begun, quotes mean nothing for the rest of the line. Every "#" is examined wherever it
// stands, even right after a backslash.
//
// The whole run is scanned at once: a line feed ends the piece it is in, and so does the
// piece's last character when a long line is cut; either way the next piece starts afresh.
// What is looked at past a character never reaches beyond the end of its piece. Only a
// changed character interrupts the copy: the text in between is copied in one stretch.
std::size_t transform_outbound(std::string_view pieces, char* out)
{
    const char* const text = pieces.data();
    const std::size_t size = pieces.size();
    char* to = out;
    std::size_t copied = 0; // characters of `pieces` already handled
    std::size_t limit = std::min(size, MOST_PER_PIECE); // one past the last character the piece can have
    std::uint8_t state = PLAIN;
    std::size_t i = 0;
    for (;;) {
        while (i < limit && !(stops[static_cast<unsigned char>(text[i])] & state))
            ++i;
        if (i == limit) {
            if (limit == size)
                break;
            state = PLAIN; // a long line's piece ends here
            limit = std::min(size, i + MOST_PER_PIECE);
            continue;
        }
        const char c = text[i];
        if (c == '\n') {
            state = PLAIN;
            ++i;
            limit = std::min(size, i + MOST_PER_PIECE);
            continue;
        }
        if (c == '"') {
            state = state == IN_STRING ? PLAIN : IN_STRING;
            ++i;
            continue;
        }
        if (c == '\'') {
            i += character_constant_skip(start_of_constant(text, i, limit));
            continue;
        }
        if (c == '\\') {
            // Takes the next character, unless that is a "#", which is examined all the same
            // (or the line feed, which ends the piece all the same).
            i += i + 1 < limit && text[i + 1] != '#' && text[i + 1] != '\n' ? 2 : 1;
            continue;
        }
        if (c == '#') {
            // A directive word, which holds no line feed, is passed over as it is.
            const std::size_t word = directive_length(std::string_view(text + i + 1, limit - i - 1));
            if (word != std::string_view::npos) {
                i += word + 1;
                continue;
            }
        }
        std::memcpy(to, text + copied, i - copied);
        to += i - copied;
        if (c == ';') {
            *to++ = '/';
            *to++ = '/';
            state = IN_COMMENT;
        } else {
            *to++ = ESCAPE_BYTE;
        }
        copied = ++i;
    }
    std::memcpy(to, text + copied, size - copied);
    to += size - copied;
    return static_cast<std::size_t>(to - out);
}

void transform_outbound(std::string_view pieces, std::string& out)
{
    const std::size_t kept = out.size();
    out.resize(kept + OUTBOUND_GROWTH * pieces.size());
    out.resize(kept + transform_outbound(pieces, out.data() + kept));
}

void transform_inbound(char* text, std::size_t length)
{
    for (char* p = text; (p = static_cast<char*>(std::memchr(p, ESCAPE_BYTE, length - (p - text)))); ++p)
        *p = '#';
}

} // namespace kestrel
