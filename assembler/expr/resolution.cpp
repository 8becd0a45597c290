// Putting the values of known labels into an expression that must be constant.
#include "assembler/expr/resolution.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"

#include <vector>

namespace kestrel {

namespace {

bool is_label_named(const node_ptr& node, const std::string& name)
{
    return node && node->kind() == node_kind::label && static_cast<const expr_label&>(*node).name == name;
}

// Replaces the matching labels below `parent` (not `parent` itself), with a work list so
// that long operator chains need no recursion.
void substitute_below(expression& parent, const std::string& name, std::int32_t value)
{
    // The raw pointers stay valid because a node is queued only when it is kept: a matching label
    // is replaced through its parent's slot and never enters the list.
    std::vector<expression*> work{&parent};
    while (!work.empty()) {
        expression* node = work.back();
        work.pop_back();
        for (std::size_t i = 0; i < node->child_count(); ++i) {
            node_ptr* slot = node->child_slot(i);
            if (!slot || !*slot)
                continue;
            if (is_label_named(*slot, name))
                *slot = std::make_unique<expr_number>(value);
            else if ((*slot)->child_count() > 0)
                work.push_back(slot->get());
        }
    }
}

} // namespace

// Names come back as copies, each once and in sorted order, so a caller may change the tree while
// looping over them. The root is visited too: a tree that is a lone label gives one name.
std::set<std::string> collect_labels(const expression& tree)
{
    std::set<std::string> names;
    std::vector<const expression*> work{&tree};
    while (!work.empty()) {
        const expression* node = work.back();
        work.pop_back();
        if (node->kind() == node_kind::label)
            names.insert(static_cast<const expr_label&>(*node).name);
        for (std::size_t i = 0; i < node->child_count(); ++i)
            if (const expression* child = node->child(i))
                work.push_back(child);
    }
    return names;
}

void substitute_label(node_ptr& slot, const std::string& name, std::int32_t value)
{
    if (!slot)
        return;
    if (is_label_named(slot, name))
        slot = std::make_unique<expr_number>(value);
    else
        substitute_below(*slot, name, value);
}

// Replacing the root rebinds only `root`; another holder of the shared tree keeps the label there.
// A label further down is replaced inside the shared nodes, so other holders see the number too.
void substitute_label(expr_ptr& root, const std::string& name, std::int32_t value)
{
    if (!root)
        return;
    if (root->kind() == node_kind::label && static_cast<const expr_label&>(*root).name == name)
        root = make_tree<expr_number>(value);
    else
        substitute_below(*root, name, value);
}

std::int32_t evaluate_operand(operand& op, object& obj)
{
    // Without a tree the caller has already reported the missing expression.
    if (!op.tree)
        return 0;
    define_position_label(obj);
    std::int32_t last_found = 0;
    // Sorted order decides what `last_found` ends as: with a = 5, b = 7 and c undefined, `b + a +
    // c` leaves 7, the value of b.
    for (const std::string& name : collect_labels(*op.tree)) {
        const label_lookup label = find_label(obj, name);
        if (label.found) {
            last_found = static_cast<std::int32_t>(label.value);
            substitute_label(op.tree, name, last_found);
        } else {
            // The undefined label stays in the tree and the loop goes on, so one call reports each
            // unknown name once.
            report_error(obj.ctx.diag, "Error: Undefined label \"%s\" in expression - got \"%s\"\n", name.c_str(),
                         operand_text(op).c_str());
        }
    }
    if (op.tree->is_const())
        return op.tree->get_const();
    report_error(obj.ctx.diag, "Error: Expression must be const - got \"%s\"\n", operand_text(op).c_str());
    // The caller still gets a number after the error: the value of a substituted label, or 0 when
    // none was found.
    return last_found;
}

} // namespace kestrel
