/*
 * Turns expression trees into values the object can use. add_expression_reference stores a tree
 * with its printed text and hands over settle_expression as the routine to settle it. That routine
 * needs every label defined, then asks value_base what the value counts from, and last folds the
 * tree through combine, which works out one node from its children's values.
 */
#include "assembler/expr/expression_settling.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/resolution.hpp"
#include "assembler/expr/tree_fold.hpp"
#include "assembler/expr/value_base.hpp"
#include "assembler/object/expression_references.hpp"
#include "assembler/object/labels.hpp"


namespace kestrel {

namespace {

std::int32_t combine(const expression& node, const std::int32_t* children)
{
    switch (node.kind()) {
    // Unsigned subtraction wraps, so negating the most negative value gives that value back
    // instead of overflowing.
    case node_kind::negate: return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(children[0]));
    case node_kind::bitnot: return ~children[0];
    case node_kind::binary: return static_cast<const expr_binary&>(node).apply(children[0], children[1]);
    case node_kind::sum: {
        const auto& sum = static_cast<const sum_group&>(node);
        // Summed unsigned so that it wraps: 5 - 7 goes 0, 5, 0xFFFFFFFE, which is returned as -2.
        std::uint32_t total = 0;
        for (std::size_t i = 0; i < sum.terms.size(); ++i) {
            const auto v = static_cast<std::uint32_t>(children[i]);
            total = sum.terms[i].negative ? total - v : total + v;
        }
        return static_cast<std::int32_t>(total);
    }
    case node_kind::number:
    case node_kind::label: break;
    }
    return 0;
}

} // namespace

std::int32_t value_with_labels(const expression& tree, const object& obj)
{
    return fold_tree<std::int32_t>(
        tree,
        [&obj](const expression& node) {
            // Only childless nodes matter here: a label gives its current value, a number its own.
            if (node.kind() == node_kind::label)
                return static_cast<std::int32_t>(find_label(obj, static_cast<const expr_label&>(node).name).value);
            return node.get_const();
        },
        [](const expression& node, const std::int32_t* children) { return combine(node, children); });
}

settled_value settle_expression(object& obj, const expression_reference& ref)
{
    const auto& tree = *static_cast<const expression*>(ref.tree.get());
    const std::set<std::string> names = collect_labels(tree);
    for (const std::string& name : names)
        if (!find_label(obj, name).found)
            return {};
    // Kept apart from the check above, so a tree with one undefined label marks none of its labels
    // used.
    for (const std::string& name : names)
        obj.symbols[obj.symbols.find(name)].used = true;
    const std::optional<segment_id> base = value_base(tree, obj);
    if (!base) {
        report_error(obj.ctx.diag,
                     "Error: '%s' is neither a constant nor an address in one segment: no relocation carries it\n",
                     ref.text.c_str());
        return {settle_result::refused, segment_id::absolute, 0};
    }
    return {settle_result::settled, *base, static_cast<std::uint32_t>(value_with_labels(tree, obj))};
}

void add_expression_reference(object& obj, ref_type type, const expr_ptr& tree)
{
    // Messages show "*" as it was written, not the name it stands for.
    const std::string printed = dump_tree(*tree);
    const std::string& position = obj.ctx.anon.position_name;
    std::string text;
    // With position name "P", "P+2" becomes "*+2". An empty name must skip the search: it would
    // match at once without moving `from`, and the loop would never end.
    for (std::size_t from = 0;;) {
        const std::size_t at = position.empty() ? std::string::npos : printed.find(position, from);
        text.append(printed, from, at == std::string::npos ? std::string::npos : at - from);
        if (at == std::string::npos)
            break;
        text += '*';
        from = at + position.size();
    }
    add_expression_reference(obj, type, tree, std::move(text), settle_expression);
}

} // namespace kestrel
