// The distinct names of an object's unresolved references, each with its index, in the
// order in which an O65 file lists them.
#pragma once

#include "assembler/object/object.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrel {

struct undefined_list {
    std::vector<const std::string*> names; // in index order; point into the object's tables
    std::unordered_map<std::string_view, std::uint32_t> index;
};

// Segments TEXT, DATA, ZERO, BSS; within each the classes low, word, long, high, seg;
// within a class the table order. A name gets its index at its first occurrence.
undefined_list build_undefined_list(const object& obj);

// The classes in the order in which relocation entries and undefined names are collected.
inline constexpr std::array<reloc_class, reloc_class_count> collection_order{
    reloc_class::low, reloc_class::word, reloc_class::long_, reloc_class::high, reloc_class::seg};

} // namespace kestrel
