// Deeply nested and very long expressions: refused or handled, never a crash.
#include "expr_fixture.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using testing::parse_text;

std::string repeat(std::string_view piece, std::size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

TEST(DeepExpression, NestingUpToTheLimitIsAccepted)
{
    // The outermost level counts as one, so the innermost "1" is at the deepest level.
    const std::size_t parens = max_expression_depth - 1;
    generated_labels anon;
    const std::string text = repeat("(", parens) + "1" + repeat(")", parens);
    const auto r = parse_text(text, anon);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.printed, "$1");
    EXPECT_EQ(r.pos, text.size());
    EXPECT_FALSE(r.too_deep);

    const std::string complements = repeat("~", parens) + "x";
    EXPECT_EQ(parse_text(complements, anon).printed, parens % 2 == 0 ? "x" : "not(x)");
}

TEST(DeepExpression, DeeperNestingIsRefusedAndFlagged)
{
    const std::string cases[] = {
        repeat("(", max_expression_depth) + "1" + repeat(")", max_expression_depth),
        repeat("(", 10000) + "1" + repeat(")", 10000),
        repeat("(", 10000),
        repeat("~", 10000) + "1",
        repeat("~", 10000),
        repeat("-", 10000) + "x",
        repeat("- ", 10000) + "x",
        "a+" + repeat("(", 5000) + "b",
        "1*" + repeat("-(", 5000) + "2",
    };
    for (const std::string& text : cases) {
        generated_labels anon;
        const auto r = parse_text(text, anon);
        EXPECT_FALSE(r.ok) << text.substr(0, 20);
        EXPECT_TRUE(r.too_deep) << text.substr(0, 20);
        EXPECT_EQ(r.pos, 0u) << text.substr(0, 20);
    }
}

TEST(DeepExpression, LongRunsAreOneReferenceEitherWay)
{
    generated_labels anon;
    const std::string forward = repeat("+", 10000);
    const auto f = testing::parse_raw(forward, anon);
    EXPECT_EQ(f.printed, next_branch_name(anon, 10000));
    EXPECT_EQ(f.pos, forward.size());

    // Followed by what ends an operand, a run of '-' is a reference, not nested negations.
    for (const std::string& text : {repeat("-", 10000), repeat("-", 10000) + " ", repeat("-", 10000) + ",x"}) {
        const auto b = testing::parse_raw(text, anon);
        EXPECT_EQ(b.printed, prev_branch_name(anon, 10000)) << text.substr(9998);
        EXPECT_EQ(b.pos, 10000u) << text.substr(9998);
    }
}

// Thousands of terms chained by one operator build a left spine as deep as the chain.
TEST(DeepExpression, LongSumsKeepTheirTermsInOrder)
{
    generated_labels anon;
    operand op;
    const std::string text = repeat("1+a", 8000);
    ASSERT_TRUE(parse_text(text, anon, &op).ok);
    ASSERT_EQ(op.tree->kind(), node_kind::sum);
    const auto& sum = static_cast<const sum_group&>(*op.tree);
    ASSERT_EQ(sum.terms.size(), 8001u);
    // The last term written comes first; the folded constant comes last.
    EXPECT_EQ(sum.terms.front().node->dump(), "a");
    EXPECT_EQ(sum.terms[1].node->dump(), "a1");
    EXPECT_EQ(sum.terms.back().node->get_const(), 1);
    const std::string printed = operand_text(op);
    EXPECT_EQ(printed.substr(0, 10), "(+a+a1+a1+");
    EXPECT_EQ(printed.substr(printed.size() - 7), "+a1+$1)");
    EXPECT_EQ(printed.size(), 2 + 2 + 7999 * 3 + 3);

    // The same sum unsimplified prints and is destroyed without recursion.
    const auto raw = testing::parse_raw(text, anon);
    EXPECT_EQ(raw.printed.substr(0, 8), repeat("(+", 4));

    EXPECT_EQ(parse_text(repeat("1+", 8000) + "1", anon).printed, "$1F41");
    EXPECT_EQ(parse_text(repeat("a-", 8000) + "a", anon).printed.size(), 2 + 8001 * 2);
}

TEST(DeepExpression, LongChainsOfOtherOperators)
{
    for (const char* op : {"*", "/", "&", "|", "^", "<<", ">>"}) {
        generated_labels anon;
        operand parsed;
        const std::string text = repeat(std::string("a") + op, 8000) + "a";
        ASSERT_TRUE(parse_text(text, anon, &parsed).ok) << op;
        EXPECT_EQ(parsed.tree->kind(), node_kind::binary) << op;
        EXPECT_FALSE(parsed.tree->is_const()) << op;
        EXPECT_EQ(operand_text(parsed).substr(0, 4), "((((") << op;
    }
    // Constants in a chain fold as they are read.
    generated_labels anon;
    EXPECT_EQ(parse_text(repeat("3*", 8000) + "1", anon).printed, "$-61A7B6FF");
}

TEST(DeepExpression, HugeLiteralsWrap)
{
    generated_labels anon;
    operand op;
    ASSERT_TRUE(parse_text(repeat("9", 5000), anon, &op).ok);
    std::uint32_t expected = 0;
    for (int i = 0; i < 5000; ++i)
        expected = expected * 10 + 9;
    EXPECT_EQ(op.tree->get_const(), static_cast<std::int32_t>(expected));
    ASSERT_TRUE(parse_text("$" + repeat("F", 5000), anon, &op).ok);
    EXPECT_EQ(op.tree->get_const(), -1);
}

} // namespace
} // namespace kestrel
