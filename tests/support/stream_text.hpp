// Reads back everything a test wrote into a temporary stream (captured diagnostics).
#pragma once

#include <cstdio>
#include <string>

namespace kestrel::testing {

inline std::string stream_text(std::FILE* stream)
{
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    for (int c; (c = std::fgetc(stream)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

} // namespace kestrel::testing
