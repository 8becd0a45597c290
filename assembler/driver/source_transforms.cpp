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

void transform_outbound(std::string_view line, std::string& out)
{
    out.reserve(out.size() + line.size() + 16);
    std::size_t copied = 0; // characters of `line` already handled
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c != ';' && c != '#')
            continue;
        out.append(line.data() + copied, i - copied);
        if (c == ';') {
            out += "//";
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
