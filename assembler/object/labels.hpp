// Labels and scopes: definition with the '+' and '&' rules, lookup, scope close.
#pragma once

#include "assembler/object/object.hpp"

namespace kestrel {

void open_scope(object& obj);
void close_scope(object& obj);
void define_label(object& obj, std::string name, std::uint32_t value);
void define_label_here(object& obj, std::string name);

struct label_lookup {
    bool found = false;
    segment_id segment = segment_id::text;
    std::uint32_t value = 0;
};

// Does not mark the label as used.
label_lookup find_label(const object& obj, std::string_view name);
void forget_label(object& obj, const std::string& name);

} // namespace kestrel
