/*
 * Turns the object's labels into the text of a label file: it gathers them from every segment,
 * sorts the one combined list and formats each entry as a line.
 */
#include "assembler/formats/debug_symbols_writer.hpp"

#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace kestrel {

std::string debug_symbols_text(const object& obj)
{
    std::vector<std::pair<std::uint32_t, const std::string*>> labels;
    for (const segment& seg : obj.segments)
        for (const listed_label& label : labels_in_order(obj, seg))
            if (label.name->find('$') == std::string::npos) // never a generated name
                labels.emplace_back(label.value, label.name);
    std::sort(labels.begin(), labels.end(),
              [](const auto& a, const auto& b) { return a.first != b.first ? a.first < b.first : *a.second < *b.second; });
    std::string text = "[labels]\n";
    for (const auto& [value, name] : labels) {
        // Eight characters and the terminator fit with room to spare: $7E0010 gives "7e:0010 ".
        // Bits 24-31 are masked off here but still count in the sort above.
        char place[16];
        std::snprintf(place, sizeof place, "%02x:%04x ", static_cast<unsigned>((value >> 16) & 0xFF),
                      static_cast<unsigned>(value & 0xFFFF));
        text += place;
        text += *name;
        text += '\n';
    }
    return text;
}

} // namespace kestrel
