// The order of terms after simplification, checked against a literal term-by-term
// application of the normalisation rule on many random expressions.
#include "expr_fixture.hpp"

#include <gtest/gtest.h>

#include <random>

namespace kestrel {
namespace {

node_ptr number(std::int32_t value)
{
    return std::make_unique<expr_number>(value);
}

// The rule applied literally: walk the list while it grows, simplify every term met,
// splice nested sums in at the back.
void literal_optimize(node_ptr& slot);

// The index moves on only past a term that stays. An erased term leaves i on its successor, and
// spliced terms land at the back to be met later. The terms a, -(b + 2), 1 become a, 1, -b, -2 and
// then a, -b with total -1, so the result reads a, -b, -1.
void literal_sum(node_ptr& slot)
{
    auto& sum = static_cast<sum_group&>(*slot);
    // Unsigned, so that adding and subtracting constants wraps modulo 2^32 instead of overflowing
    // a signed integer.
    std::uint32_t total = 0;
    std::size_t i = 0;
    while (i < sum.terms.size()) {
        // This reference dies with the first erase or push_back, so the branches below take what
        // they need from the term before they change the list.
        term& t = sum.terms[i];
        literal_optimize(t.node);
        // One strip is enough: literal_optimize leaves no negation directly around another
        // negation, a sum or a constant.
        if (t.node->kind() == node_kind::negate) {
            t.negative = !t.negative;
            node_ptr inner = std::move(static_cast<expr_negate&>(*t.node).operand);
            t.node = std::move(inner);
        }
        if (t.node->kind() == node_kind::sum) {
            node_ptr nested = std::move(t.node);
            const bool negative = t.negative;
            sum.terms.erase(sum.terms.begin() + static_cast<std::ptrdiff_t>(i));
            for (term& inner : static_cast<sum_group&>(*nested).terms)
                sum.terms.push_back({std::move(inner.node), inner.negative != negative});
        } else if (t.node->is_const()) {
            const auto value = static_cast<std::uint32_t>(t.node->get_const());
            total = t.negative ? total - value : total + value;
            sum.terms.erase(sum.terms.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (sum.terms.empty()) {
        slot = number(static_cast<std::int32_t>(total));
        return;
    }
    // The folded constant goes behind all other terms, and a total of 0 disappears. A list of
    // nothing but constants has already returned above, so 0 survives there as a number.
    if (total != 0)
        sum.terms.push_back({number(static_cast<std::int32_t>(total)), false});
    // A single term here means that total was 0. It is moved out first because assigning to slot
    // destroys the sum that holds it.
    if (sum.terms.size() == 1) {
        term only = std::move(sum.terms[0]);
        slot = only.negative ? std::make_unique<expr_negate>(std::move(only.node)) : std::move(only.node);
    }
}

// Operands are simplified before their parent. The slot is the owning pointer itself, because the
// node may be replaced by a number or by one of its own descendants.
void literal_optimize(node_ptr& slot)
{
    switch (slot->kind()) {
    case node_kind::number:
    case node_kind::label:
        return;
    case node_kind::sum:
        literal_sum(slot);
        return;
    case node_kind::binary: {
        auto& binary = static_cast<expr_binary&>(*slot);
        literal_optimize(binary.left);
        literal_optimize(binary.right);
        break;
    }
    case node_kind::bitnot:
    case node_kind::negate: {
        auto& unary = static_cast<expr_unary&>(*slot);
        literal_optimize(unary.operand);
        // A constant operand is left for the folding at the end. Otherwise the minus is pushed
        // into a sum, keeping the order of its terms: -(a - b) becomes -a + b.
        if (!unary.operand->is_const() && slot->kind() == node_kind::negate) {
            if (unary.operand->kind() == node_kind::sum) {
                for (term& t : static_cast<sum_group&>(*unary.operand).terms)
                    t.negative = !t.negative;
                node_ptr sum = std::move(unary.operand);
                slot = std::move(sum);
                return;
            }
            if (unary.operand->kind() == node_kind::negate) {
                node_ptr inner = std::move(static_cast<expr_negate&>(*unary.operand).operand);
                slot = std::move(inner);
                return;
            }
        }
        break;
    }
    }
    if (slot->is_const())
        slot = number(slot->get_const());
}

// Random sums over a few labels and small constants, with parentheses, negations and
// an occasional product, written as source text.
std::string random_expression(std::mt19937& random, int depth)
{
    std::string out;
    const int terms = 1 + static_cast<int>(random() % 5);
    for (int i = 0; i < terms; ++i) {
        if (i > 0)
            out += random() % 2 ? " + " : " - ";
        // Picks 5 to 8 recurse only while depth is above 0. At depth 0 they fall through to the
        // product, which ends the recursion.
        const unsigned pick = random() % 10;
        if (pick < 3)
            out += "abc"[random() % 3];
        else if (pick < 5)
            out += std::to_string(random() % 3);
        else if (pick < 7 && depth > 0)
            out += "(" + random_expression(random, depth - 1) + ")";
        else if (pick < 9 && depth > 0)
            out += "-(" + random_expression(random, depth - 1) + ")";
        else
            out += "x*" + std::string(1, "ab2"[random() % 3]);
    }
    return out;
}

TEST(SumOrder, MatchesTheTermByTermRule)
{
    // The fixed seed gives the same 5000 expressions in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    generated_labels anon;
    for (int round = 0; round < 5000; ++round) {
        const std::string text = random_expression(random, 3);
        statement_cursor first = make_cursor(text);
        statement_cursor second = make_cursor(text);
        // The text is parsed twice because both simplifications change their tree in place.
        node_ptr simplified = parse_expression(first, anon, is_reserved_word, 0, 0);
        node_ptr expected = parse_expression(second, anon, is_reserved_word, 0, 0);
        ASSERT_TRUE(simplified && expected) << text;
        // Checks that the parser consumed the whole text, as otherwise the two trees could agree
        // on a mere prefix.
        ASSERT_EQ(first.pos, text.size()) << text;
        simplified->optimize(simplified);
        literal_optimize(expected);
        ASSERT_EQ(simplified->dump(), expected->dump()) << text;
    }
}

} // namespace
} // namespace kestrel
