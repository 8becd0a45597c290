// Labels and scopes: definition with the '+' and '&' rules, lookup, scope close.
#pragma once

#include "assembler/object/object.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

void open_scope(object& obj);
void close_scope(object& obj);
// Defines a label in the current segment. Its value counts from `base`: the current
// segment's address unless given (another segment, or segment_id::absolute for a constant).
void define_label(object& obj, std::string_view name, std::uint32_t value);
void define_label(object& obj, std::string_view name, std::uint32_t value, segment_id base);
void define_label_here(object& obj, std::string_view name);
// Defines the name that "*" stands for in the current statement, at the current
// position, when the statement has read a "*" and it is not defined yet. Called before
// a statement emits or evaluates anything, so the position is the statement's own.
void define_position_label(object& obj);

struct label_lookup {
    bool found = false;
    segment_id segment = segment_id::text;
    segment_id base = segment_id::text;
    std::uint32_t value = 0;
};

// Does not mark the label as used.
label_lookup find_label(const object& obj, std::string_view name);
void forget_label(object& obj, std::string_view name);
// Forgets every label of `ids` that is defined, all at once. The lists they leave keep
// their order, so whatever of them sort_labels_ahead has put in name order stays so.
void forget_labels(object& obj, const std::vector<symbol_id>& ids);

// One label of a segment as the writers and the listing give it.
struct listed_label {
    scope_key key = 0;
    const std::string* name = nullptr;
    std::uint32_t value = 0;
    segment_id base = segment_id::text;
};

// The labels of one segment by ascending key, and under each key by name (compared
// byte by byte as unsigned characters).
std::vector<listed_label> labels_in_order(const object& obj, const segment& seg);
// Asks the processor ahead of time for the name of a label some places after `index`:
// labels in name order lie in no order in memory, and a large listing would otherwise
// wait for every name in turn.
inline void prefetch_ahead(const std::vector<listed_label>& labels, std::size_t index)
{
    constexpr std::size_t LOOKAHEAD = 16;
    if (index + LOOKAHEAD < labels.size())
        __builtin_prefetch(labels[index + LOOKAHEAD].name);
}
// Puts every list of labels in name order, so that labels_in_order has nothing to sort.
void sort_labels(object& obj);
// Work for a spare moment (while the preprocessor's text is awaited): puts the outermost
// labels defined so far in name order, once enough new ones have come, so that
// sort_labels at the end of the pass has only the latest ones to sort and merge. False
// when there was nothing worth doing.
bool sort_labels_ahead(object& obj);
std::size_t label_count(const segment& seg);

} // namespace kestrel
