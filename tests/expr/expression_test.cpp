// Arithmetic, printed forms and simplification of expression trees.
#include "expr_fixture.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace kestrel {
namespace {

using testing::parse_text;

// One row of a table-driven test: source text and the exact string that operand_text must give
// after parse_operand has simplified the tree. The loops give each row its own generated_labels,
// so no row depends on names handed out by an earlier one.
struct printed_case {
    const char* text;
    const char* printed;
};

// Constant arithmetic, folded while parsing: wrap-around, shifts, division.
TEST(ExpressionArithmetic, ConstantsFoldWithWrapAround)
{
    // Results are 32-bit and print as a sign plus a hexadecimal magnitude, so $FFFF*$FFFF, which
    // is $FFFE0001, shows as $-1FFFF. Shift counts are taken modulo 32: 1<<33 shifts by 1, and
    // 1<<-1 shifts by 31. Right shifts keep the sign, as in -8>>1 giving -4.
    const printed_case cases[] = {
        {"$7FFFFFFF+1", "$-80000000"},
        {"$80000000", "$-80000000"},
        {"0-$80000000", "$-80000000"},
        {"~0", "$-1"},
        {"~$FF", "$-100"},
        {"255", "$FF"},
        {"0", "$0"},
        {"-1", "$-1"},
        {"$10000*$10000", "$0"},
        {"$FFFF*$FFFF", "$-1FFFF"},
        {"1<<32", "$1"},
        {"1<<33", "$2"},
        {"1<<-1", "$-80000000"},
        {"-1<<4", "$-10"},
        {"$C0000000<<1", "$-80000000"},
        {"-8>>1", "$-4"},
        {"$80000000>>31", "$-1"},
        {"$40000000>>-2", "$1"},
        {"-7/2", "$-3"},
        {"7/-2", "$-3"},
        {"5/0", "$0"},
        {"0/0", "$0"},
        {"-$80000000/-1", "$-80000000"},
        {"$80000000/-1", "$-80000000"},
        {"$F0|$0F", "$FF"},
        {"$FF&$0F", "$F"},
        {"$FF^$0F", "$F0"},
        {"- - 5", "$5"},
        {"~~5", "$5"},
        {"-~5", "$6"},
    };
    for (const auto& c : cases) {
        generated_labels anon;
        EXPECT_EQ(parse_text(c.text, anon).printed, c.printed) << c.text;
    }
}

// Division never traps, whether folded by the parser or asked of a tree.
TEST(ExpressionArithmetic, DivisionEdgeValues)
{
    // Plain C++ division is undefined for a zero divisor and for INT32_MIN / -1, whose true result
    // does not fit. The first must give 0 and the second must wrap back to INT32_MIN; other
    // quotients truncate toward zero, so -9/4 is -2, not -3.
    EXPECT_EQ(safe_divide(5, 0), 0);
    EXPECT_EQ(safe_divide(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(safe_divide(INT32_MIN, 1), INT32_MIN);
    EXPECT_EQ(safe_divide(-9, 4), -2);
    // Built by hand so that no parser folding comes first: get_const on the node itself has to
    // survive both divisors.
    expr_div by_zero(std::make_unique<expr_number>(INT32_MIN), std::make_unique<expr_number>(0));
    EXPECT_EQ(by_zero.get_const(), 0);
    expr_div overflow(std::make_unique<expr_number>(INT32_MIN), std::make_unique<expr_number>(-1));
    EXPECT_EQ(overflow.get_const(), INT32_MIN);
}

TEST(ExpressionArithmetic, LabelsCountZeroInValueAndAreNotConstant)
{
    // The third argument makes the second term negative. The label adds 0, so the value is 0 - 5 =
    // -5; only is_const tells the caller that this number is not the real result.
    sum_group sum(std::make_unique<expr_label>("a"), std::make_unique<expr_number>(5), true);
    EXPECT_FALSE(sum.is_const());
    EXPECT_EQ(sum.get_const(), -5);
    expr_mul product(std::make_unique<expr_label>("a"), std::make_unique<expr_number>(3));
    EXPECT_FALSE(product.is_const());
    EXPECT_EQ(product.get_const(), 0);
    // A negated number is constant, yet dump still shows the node's structure; turning it into $-3
    // is left to simplification.
    expr_negate negated(std::make_unique<expr_number>(3));
    EXPECT_TRUE(negated.is_const());
    EXPECT_EQ(negated.dump(), "-($3)");
}

// Printed forms of simplified trees, including the order in which sums keep terms.
TEST(ExpressionSimplify, PrintedForms)
{
    // A minus over a sum flips the sign of each term, so -(a - b) becomes -a+b, while a minus over
    // a product stays a negation. Constants merge and a zero is dropped: a - (b - 1) + 2 leaves 1
    // + 2 = 3. Equal labels are not cancelled, so a - a keeps both terms.
    const printed_case cases[] = {
        {"lo * 2", "(lo*$2)"},
        {"-(a + b)", "(-a-b)"},
        {"a - 1", "(+a+$-1)"},
        {"a + 0", "a"},
        {"a + 1 - 1", "a"},
        {"0 + a", "a"},
        {"0 - a", "-(a)"},
        {"(a + 2) + 1", "(+a+$3)"},
        {"1 + (a + 2)", "(+a+$3)"},
        {"-(a - b)", "(-a+b)"},
        {"x - (a + b)", "(+x-a-b)"},
        {"- -x", "x"},
        {"~~x", "x"},
        {"-~x", "-(not(x))"},
        {"~-x", "not(-(x))"},
        {"a - a", "(+a-a)"},
        {"a + a", "(+a+a)"},
        // Terms of a nested sum follow the terms already there.
        {"a + b + c", "(+c+a+b)"},
        {"a + b + c + d", "(+d+c+a+b)"},
        {"a + 0 + b", "(+a+b)"},
        {"0 - a + b", "(-a+b)"},
        {"a + (b + c)", "(+a+b+c)"},
        {"a - (b - 1) + 2", "(+a-b+$3)"},
        {"-(a + 1)", "(-a-$1)"},
        {"a - -b", "(+a+b)"},
        {"a * (2 + 3)", "(a*$5)"},
        {"(1 + 2) * a", "($3*a)"},
        {"a & 2 * 3", "((a and $2)*$3)"},
        {"a | b ^ c", "(a or (b xor c))"},
        {"a / 2 >> 1", "((a/$2) shr $1)"},
        {"a << (1 - 1)", "(a shl $0)"},
        {"(a + b) * 2", "((+a+b)*$2)"},
        {"-(a * 2)", "-((a*$2))"},
        {"-$80000000 + a", "(+a+$-80000000)"},
        {"Foo + foo", "(+Foo+foo)"},
    };
    for (const auto& c : cases) {
        generated_labels anon;
        EXPECT_EQ(parse_text(c.text, anon).printed, c.printed) << c.text;
    }
}

// A label plus a constant is exactly two terms: the label, then a positive number.
TEST(ExpressionSimplify, LabelPlusConstantShape)
{
    // Every text adds up to table plus 2, for instance -3 + 5 in the fourth, so where the
    // constants were written must not show in the tree.
    for (const char* text : {"table + 2", "2 + table", "table + 1 + 1", "(table - 3) + 5", "1 + table + 1"}) {
        generated_labels anon;
        operand op;
        testing::parse_text(text, anon, &op);
        ASSERT_TRUE(op.tree) << text;
        // This has to be an ASSERT: the static_cast below checks nothing at run time, and terms[1]
        // needs the size check that follows.
        ASSERT_EQ(op.tree->kind(), node_kind::sum) << text;
        const auto& sum = static_cast<const sum_group&>(*op.tree);
        ASSERT_EQ(sum.terms.size(), 2u) << text;
        EXPECT_EQ(sum.terms[0].node->kind(), node_kind::label) << text;
        EXPECT_FALSE(sum.terms[0].negative) << text;
        EXPECT_EQ(sum.terms[1].node->kind(), node_kind::number) << text;
        EXPECT_FALSE(sum.terms[1].negative) << text;
        EXPECT_EQ(sum.terms[1].node->get_const(), 2) << text;
    }
}

// Simplifying a tree built by hand: the slot receives the replacement.
TEST(ExpressionSimplify, ReplacesTheNodeInItsSlot)
{
    // The owning pointer is passed as the slot because a node may replace itself. A raw pointer
    // taken before the call could dangle afterwards, so the checks go through root again.
    node_ptr root = std::make_unique<expr_negate>(std::make_unique<expr_negate>(std::make_unique<expr_label>("x")));
    root->optimize(root);
    EXPECT_EQ(root->dump(), "x");

    // A sum whose terms are all constant becomes a number.
    root = std::make_unique<sum_group>(std::make_unique<expr_number>(2), std::make_unique<expr_number>(5), true);
    // 2 - 5 folds to -3, and the slot's node changes from a sum to a number.
    root->optimize(root);
    ASSERT_EQ(root->kind(), node_kind::number);
    EXPECT_EQ(root->get_const(), -3);

    // A single negative term left over becomes a negation.
    root = std::make_unique<sum_group>(std::make_unique<expr_number>(0), std::make_unique<expr_label>("y"), true);
    root->optimize(root);
    EXPECT_EQ(root->dump(), "-(y)");

    // Simplifying again changes nothing.
    root = std::make_unique<sum_group>(
        std::make_unique<sum_group>(std::make_unique<expr_label>("a"), std::make_unique<expr_number>(4), true),
        std::make_unique<expr_label>("b"), false);
    // The inner a - 4 is spliced in behind b, which gives b, a, -4. With no nested sum left, a
    // second pass has nothing to move, so the order must stay.
    root->optimize(root);
    EXPECT_EQ(root->dump(), "(+b+a+$-4)");
    root->optimize(root);
    EXPECT_EQ(root->dump(), "(+b+a+$-4)");
}

} // namespace
} // namespace kestrel
