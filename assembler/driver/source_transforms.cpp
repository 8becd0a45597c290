#include "assembler/driver/source_transforms.hpp"

#include <array>
#include <cstring>

namespace kestrel {

namespace {

// Words after "#" that keep it visible to the preprocessor, tried in this order.
constexpr std::array<std::string_view, 10> directive_words{
    "ifdef", "define", "ifndef", "include", "endif", "else", "undef", "#", "if ", "if(",
};

std::size_t directive_length(std::string_view rest)
{
    for (std::string_view word : directive_words)
        if (rest.substr(0, word.size()) == word)
            return word.size();
    return std::string_view::npos;
}

} // namespace

// Only a ";" outside double-quoted strings starts a comment. The preprocessor keeps
// string contents, so a ";" inside one reaches the assembler as it was written. Strings
// are found as the statement parser finds them: a backslash takes the next character,
// and a string left open runs to the end of the line. Once a comment has begun, quotes
// mean nothing for the rest of the line. Every "#" is examined wherever it stands.
void transform_outbound(std::string_view line, std::string& out)
{
    out.reserve(out.size() + line.size() + 16);
    std::size_t copied = 0; // characters of `line` already handled
    bool in_string = false;
    bool in_comment = false;
    bool escaped = false; // the previous character was a backslash inside a string
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c != '#') {
            if (escaped) {
                escaped = false;
                continue;
            }
            if (in_string) {
                if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    in_string = false;
                continue;
            }
            if (c == '"' && !in_comment) {
                in_string = true;
                continue;
            }
            if (c != ';')
                continue;
        }
        escaped = false;
        out.append(line.data() + copied, i - copied);
        if (c == ';') {
            out += "//";
            in_comment = true;
        } else {
            const std::size_t word = directive_length(line.substr(i + 1));
            if (word == std::string_view::npos) {
                out += ESCAPE_BYTE;
            } else {
                out.append(line.substr(i, word + 1));
                i += word;
            }
        }
        copied = i + 1;
    }
    out.append(line.data() + copied, line.size() - copied);
}

void transform_inbound(char* text, std::size_t length)
{
    for (char* p = text; (p = static_cast<char*>(std::memchr(p, ESCAPE_BYTE, length - (p - text)))); ++p)
        *p = '#';
}

} // namespace kestrel
