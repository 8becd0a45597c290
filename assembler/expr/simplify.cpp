// Simplification of expression trees in place: constant folding, removal of double
// negations and complements, and normalisation of sums.
//
// After a node was simplified, it is constant exactly when it is an expr_number (every
// constant subtree has been folded), so the rules below test for numbers instead of
// asking whole subtrees again.
#include "assembler/expr/expression.hpp"

#include <algorithm>
#include <iterator>

namespace kestrel {

namespace {

node_ptr make_number(std::int32_t value)
{
    return std::make_unique<expr_number>(value);
}

bool is_number(const node_ptr& node)
{
    return node && node->kind() == node_kind::number;
}

bool is_kind(const node_ptr& node, node_kind kind)
{
    return node && node->kind() == kind;
}

void optimize_child(node_ptr& child)
{
    if (child)
        child->optimize(child);
}

// The right operand and the fold of one binary node whose left operand is done.
void finish_binary(node_ptr& slot)
{
    auto& node = static_cast<expr_binary&>(*slot);
    optimize_child(node.right);
    if (is_number(node.left) && is_number(node.right))
        slot = make_number(node.apply(node.left->get_const(), node.right->get_const()));
}

// Slots of the nodes of one kind down the chain of first children, starting at `slot`;
// `next` gives the first child's slot, or null when there is none.
template <typename Next>
std::vector<node_ptr*> collect_spine(node_ptr& slot, node_kind kind, Next next)
{
    std::vector<node_ptr*> spine;
    for (node_ptr* at = &slot; at && is_kind(*at, kind); at = next(**at))
        spine.push_back(at);
    return spine;
}

} // namespace

void expression::optimize(node_ptr& slot)
{
    if (kind() != node_kind::number && is_const())
        slot = make_number(get_const()); // destroys this node
}

void expr_unary::optimize(node_ptr& slot)
{
    optimize_child(operand);
    if (is_number(operand))
        slot = make_number(get_const());
}

void expr_negate::optimize(node_ptr& slot)
{
    optimize_child(operand);
    if (is_number(operand)) {
        slot = make_number(get_const());
        return;
    }
    if (is_kind(operand, node_kind::sum)) {
        // -(a + b) becomes -a - b: the sum takes the place of the negation.
        for (term& t : static_cast<sum_group&>(*operand).terms)
            t.negative = !t.negative;
        node_ptr sum = std::move(operand);
        slot = std::move(sum);
        return;
    }
    if (is_kind(operand, node_kind::negate)) {
        node_ptr inner = std::move(static_cast<expr_negate&>(*operand).operand);
        slot = std::move(inner); // destroys both negations
    }
}

void expr_bitnot::optimize(node_ptr& slot)
{
    optimize_child(operand);
    if (is_number(operand)) {
        slot = make_number(get_const());
        return;
    }
    if (is_kind(operand, node_kind::bitnot)) {
        node_ptr inner = std::move(static_cast<expr_bitnot&>(*operand).operand);
        slot = std::move(inner); // destroys both complements
    }
}

void expr_binary::optimize(node_ptr& slot)
{
    if (!is_kind(left, node_kind::binary)) {
        optimize_child(left);
        finish_binary(slot);
        return;
    }
    // A left-deep chain (a*b*c*...): simplify from the innermost node outwards.
    const std::vector<node_ptr*> spine =
        collect_spine(slot, node_kind::binary, [](expression& node) { return &static_cast<expr_binary&>(node).left; });
    optimize_child(static_cast<expr_binary&>(**spine.back()).left);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it)
        finish_binary(**it);
}

// --- sums ---
//
// Normalising a sum walks its terms in order: a constant goes into a running total, a
// nested sum is removed and its terms are appended at the back of the list (and walked
// in turn), anything else is kept where it is. Afterwards the total follows the kept
// terms when it is not 0, and a sum of no term or of one term gives way to a number or
// to that term.
//
// a+b+c+... nests every sum as the first term of the next. Normalising that chain sum by
// sum would copy the growing list at each level, so the chain is walked once instead,
// innermost sum first, carrying the list of the sum below in `sum_walk`. What a level
// does with the sum below depends on what that sum became: a number joins the total; a
// single node stays first; a sum of two or more terms is taken apart and its terms follow
// the terms this level keeps.

namespace {

struct sum_walk {
    std::vector<term> front; // kept terms that precede `back`, in reverse order
    std::vector<term> back;
    std::uint32_t total = 0;
    node_ptr spare; // a number node taken out of the list, reused to hold the total

    std::size_t size() const { return front.size() + back.size(); }
    // Whether the sum below, as normalised so far, is still a sum.
    bool below_is_sum() const { return size() >= 2 || (size() == 1 && total != 0); }
    void add(node_ptr& number, bool negative)
    {
        const auto value = static_cast<std::uint32_t>(number->get_const());
        total = negative ? total - value : total + value;
        if (!spare)
            spare = std::move(number);
    }
    node_ptr total_node()
    {
        const auto value = static_cast<std::int32_t>(total);
        if (!spare)
            return make_number(value);
        static_cast<expr_number&>(*spare).value = value;
        return std::move(spare);
    }
};

void unwrap_negation(term& t)
{
    if (is_kind(t.node, node_kind::negate)) {
        t.negative = !t.negative;
        node_ptr inner = std::move(static_cast<expr_negate&>(*t.node).operand);
        t.node = std::move(inner);
    }
}

// Walks terms[from...] of one sum of the chain into `walk`.
void walk_terms(sum_walk& walk, std::vector<term>& terms, std::size_t from)
{
    const bool before_below = walk.below_is_sum();
    std::vector<term>& kept = before_below ? walk.front : walk.back;
    const std::size_t mark = kept.size();
    std::vector<term> nested; // sums among the terms; their terms are walked last
    for (std::size_t i = from; i < terms.size(); ++i) {
        term current = std::move(terms[i]);
        optimize_child(current.node);
        unwrap_negation(current);
        if (!current.node)
            continue;
        if (current.node->kind() == node_kind::sum)
            nested.push_back(std::move(current));
        else if (current.node->kind() == node_kind::number)
            walk.add(current.node, current.negative);
        else
            kept.push_back(std::move(current));
    }
    if (before_below)
        std::reverse(kept.begin() + static_cast<std::ptrdiff_t>(mark), kept.end());
    // Terms of a simplified sum are simplified already: none is a sum or a negation.
    for (term& sum : nested) {
        for (term& inner : static_cast<sum_group&>(*sum.node).terms) {
            const bool negative = inner.negative != sum.negative;
            if (!inner.node)
                continue;
            if (inner.node->kind() == node_kind::number)
                walk.add(inner.node, negative);
            else
                walk.back.push_back({std::move(inner.node), negative});
        }
    }
}

// Puts the result of the walk in place of the outermost sum `top`, held by `slot`.
void finish_sum(sum_group& top, node_ptr& slot, sum_walk& walk)
{
    std::vector<term> list = std::move(walk.front);
    std::reverse(list.begin(), list.end());
    if (list.empty())
        list = std::move(walk.back);
    else
        list.insert(list.end(), std::make_move_iterator(walk.back.begin()), std::make_move_iterator(walk.back.end()));
    if (list.empty()) {
        slot = walk.total_node(); // destroys top
        return;
    }
    if (walk.total != 0)
        list.push_back({walk.total_node(), false});
    if (list.size() == 1) {
        term only = std::move(list[0]);
        node_ptr node = only.negative ? std::make_unique<expr_negate>(std::move(only.node)) : std::move(only.node);
        slot = std::move(node); // destroys top
        return;
    }
    top.terms = std::move(list); // releases the emptied sums of the chain
}

// The first term continues the chain: a sum, added.
bool continues_chain(const std::vector<term>& terms)
{
    return !terms.empty() && is_kind(terms[0].node, node_kind::sum) && !terms[0].negative;
}

// A sum that heads no chain (the common label+constant) is normalised in its own list:
// kept terms move to the front, terms of nested sums are appended and walked in turn.
void normalize_alone(sum_group& sum, node_ptr& slot)
{
    std::vector<term>& terms = sum.terms;
    sum_walk walk;
    const std::size_t original = terms.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        term current = std::move(terms[i]);
        if (i < original) { // appended terms come from a simplified sum
            optimize_child(current.node);
            unwrap_negation(current);
        }
        if (!current.node)
            continue;
        if (current.node->kind() == node_kind::sum) {
            for (term& inner : static_cast<sum_group&>(*current.node).terms)
                terms.push_back({std::move(inner.node), inner.negative != current.negative});
        } else if (current.node->kind() == node_kind::number) {
            walk.add(current.node, current.negative);
        } else {
            terms[kept++] = std::move(current);
        }
    }
    terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(kept), terms.end());
    walk.back = std::move(terms);
    finish_sum(sum, slot, walk);
}

} // namespace

void sum_group::optimize(node_ptr& slot)
{
    if (!continues_chain(terms)) {
        normalize_alone(*this, slot);
        return;
    }
    std::vector<sum_group*> chain{this};
    while (continues_chain(chain.back()->terms))
        chain.push_back(static_cast<sum_group*>(chain.back()->terms[0].node.get()));
    sum_walk walk;
    walk_terms(walk, chain.back()->terms, 0);
    for (std::size_t i = chain.size() - 1; i-- > 0;)
        walk_terms(walk, chain[i]->terms, 1);
    finish_sum(*this, slot, walk);
}

} // namespace kestrel
