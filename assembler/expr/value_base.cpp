#include "assembler/expr/value_base.hpp"

#include "assembler/expr/tree_fold.hpp"

#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace kestrel {

namespace {

// The labels of a subtree counted per segment (member order) with their signs. `linear`
// is false once a label's value is taken apart by an operator (`*`, `&`, `>>`...) or a
// label is not known yet: then no count says what the value counts from.
struct label_counts {
    std::array<std::int64_t, 4> count{};
    bool linear = true;

    bool cancels() const
    {
        return linear && std::all_of(count.begin(), count.end(), [](std::int64_t n) { return n == 0; });
    }
    void add(const label_counts& other, std::int64_t sign)
    {
        linear = linear && other.linear;
        for (std::size_t i = 0; i < count.size(); ++i)
            count[i] += sign * other.count[i];
    }
};

label_counts label_counts_of(const expr_label& label, const object& obj)
{
    label_counts counts;
    const label_lookup found = find_label(obj, label.name);
    if (!found.found)
        counts.linear = false;
    else if (found.base != segment_id::absolute)
        counts.count[segment_slot(found.base)] = 1;
    return counts;
}

// The counts of an operator node from those of its children, in child order.
label_counts combine(const expression& node, const label_counts* children)
{
    label_counts counts;
    switch (node.kind()) {
    case node_kind::negate:
    case node_kind::bitnot: // ~x is -x - 1
        counts.add(children[0], -1);
        break;
    case node_kind::sum: {
        const auto& sum = static_cast<const sum_group&>(node);
        for (std::size_t i = 0; i < sum.terms.size(); ++i)
            counts.add(children[i], sum.terms[i].negative ? -1 : 1);
        break;
    }
    case node_kind::binary:
        counts.linear = children[0].cancels() && children[1].cancels();
        break;
    case node_kind::number:
    case node_kind::label:
        break;
    }
    return counts;
}

} // namespace

std::optional<segment_id> value_base(const expression& tree, const object& obj)
{
    const label_counts counts = fold_tree<label_counts>(
        tree,
        [&obj](const expression& node) {
            return node.kind() == node_kind::label ? label_counts_of(static_cast<const expr_label&>(node), obj)
                                                   : label_counts{};
        },
        [](const expression& node, const label_counts* children) { return combine(node, children); });
    if (counts.cancels())
        return segment_id::absolute;
    if (!counts.linear)
        return std::nullopt;
    const auto left_over = std::find_if(counts.count.begin(), counts.count.end(), [](std::int64_t n) { return n != 0; });
    const bool one_segment_once =
        *left_over == 1 && std::all_of(left_over + 1, counts.count.end(), [](std::int64_t n) { return n == 0; });
    if (!one_segment_once)
        return std::nullopt;
    return member_order[static_cast<std::size_t>(left_over - counts.count.begin())];
}

} // namespace kestrel
