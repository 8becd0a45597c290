// One source line as the listing's spool takes it and gives it back: its place, where its
// bytes are, and its text whole.
#pragma once

#include "assembler/object/object.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel::testing {

struct line_sample {
    std::string_view file;
    unsigned long line;
    segment_id segment;
    std::uint32_t start;
    std::uint32_t length;
    std::string text;
};

} // namespace kestrel::testing
