// Resolving operands against the labels an object knows, and the two messages.
#include "expr_fixture.hpp"

#include "assembler/expr/resolution.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using testing::object_fixture;

// An object whose diagnostics can be read back, plus the generated names that parsing needs. Tests
// define labels on obj, parse and evaluate an operand, then compare the value and the collected
// messages.
struct resolving : object_fixture {
    generated_labels anon;

    // The parse status is dropped. Text that does not parse comes back as an operand without a
    // tree, which evaluates to 0 without a message, so a typo in a test shows up only as a wrong
    // value.
    operand parse(const char* text)
    {
        operand op;
        testing::parse_text(text, anon, &op);
        return op;
    }
};

TEST(EvaluateOperand, KnownLabelsResolveSilently)
{
    resolving f;
    // The labels go into different segments, and foo is looked up while data is selected:
    // resolving does not depend on the current segment.
    define_label(f.obj, "foo", 0x1000);
    select_segment(f.obj, segment_id::data);
    define_label(f.obj, "dat", 0x20);

    operand sum = f.parse("foo + 2");
    EXPECT_EQ(evaluate_operand(sum, f.obj), 0x1002);
    EXPECT_EQ(operand_text(sum), "(+$1000+$2)"); // substituted, not simplified again

    operand bare = f.parse("<foo");
    // The prefix does not alter the result; "<foo" yields the whole $1000, not its low byte.
    EXPECT_EQ(evaluate_operand(bare, f.obj), 0x1000);
    EXPECT_EQ(bare.tree->kind(), node_kind::number);

    operand twice = f.parse("foo * dat - foo");
    EXPECT_EQ(evaluate_operand(twice, f.obj), 0x1000 * 0x20 - 0x1000);

    operand constant = f.parse("3 << 4");
    EXPECT_EQ(evaluate_operand(constant, f.obj), 48);

    EXPECT_EQ(f.take_messages(), "");
    EXPECT_EQ(f.ctx.diag.error_count, 0u);
}

TEST(EvaluateOperand, UndefinedLabelsAreReportedInNameOrder)
{
    struct undefined_case {
        const char* text;
        std::int32_t value;
        const char* messages;
    };
    // Labels are visited in name order, and each message prints the tree as it stands then. For
    // zed + abc, abc is already $10 when zed is reported; for bar + foo, foo is still a name. A
    // repeated label is reported once. With a label missing, the result is not a partial sum: foo
    // + zzz + abc returns $1000, the value of foo, rather than $1010.
    const undefined_case cases[] = {
        {"bar + foo", 0x1000,
         "Error: Undefined label \"bar\" in expression - got \"(+bar+foo)\"\n"
         "Error: Expression must be const - got \"(+bar+$1000)\"\n"},
        {"zed + abc", 0x10,
         "Error: Undefined label \"zed\" in expression - got \"(+zed+$10)\"\n"
         "Error: Expression must be const - got \"(+zed+$10)\"\n"},
        {"bar", 0,
         "Error: Undefined label \"bar\" in expression - got \"bar\"\n"
         "Error: Expression must be const - got \"bar\"\n"},
        {"<bar", 0,
         "Error: Undefined label \"bar\" in expression - got \"<bar\"\n"
         "Error: Expression must be const - got \"<bar\"\n"},
        {"bar * bar", 0,
         "Error: Undefined label \"bar\" in expression - got \"(bar*bar)\"\n"
         "Error: Expression must be const - got \"(bar*bar)\"\n"},
        // The value of the last label found, in name order.
        {"foo + zzz + abc", 0x1000,
         "Error: Undefined label \"zzz\" in expression - got \"(+$10+$1000+zzz)\"\n"
         "Error: Expression must be const - got \"(+$10+$1000+zzz)\"\n"},
        {"Bar + bar", 0,
         "Error: Undefined label \"Bar\" in expression - got \"(+Bar+bar)\"\n"
         "Error: Undefined label \"bar\" in expression - got \"(+Bar+bar)\"\n"
         "Error: Expression must be const - got \"(+Bar+bar)\"\n"},
    };
    for (const auto& c : cases) {
        // A new object for each row keeps labels and messages from carrying over.
        resolving f;
        define_label(f.obj, "foo", 0x1000);
        define_label(f.obj, "abc", 0x10);
        operand op = f.parse(c.text);
        EXPECT_EQ(evaluate_operand(op, f.obj), c.value) << c.text;
        EXPECT_EQ(f.take_messages(), c.messages) << c.text;
    }
}

TEST(EvaluateOperand, OperandWithoutTreeGivesZeroQuietly)
{
    resolving f;
    operand none;
    none.prefix = '<';
    EXPECT_EQ(evaluate_operand(none, f.obj), 0);
    EXPECT_EQ(f.take_messages(), "");
}

TEST(EvaluateOperand, LabelsDefinedLaterAreUnknown)
{
    resolving f;
    operand op = f.parse("later");
    evaluate_operand(op, f.obj);
    define_label(f.obj, "later", 5);
    // Reading the messages also empties them, so the last check sees only what the second
    // evaluation reports.
    EXPECT_NE(f.take_messages(), "");
    operand again = f.parse("later");
    EXPECT_EQ(evaluate_operand(again, f.obj), 5);
    EXPECT_EQ(f.take_messages(), "");
}

TEST(EvaluateOperand, LongChainsResolve)
{
    resolving f;
    define_label(f.obj, "a", 3);
    std::string text = "a";
    for (int i = 0; i < 8000; ++i)
        text += "*a";
    operand op = f.parse(text.c_str());
    // The 8001 factors of 3 multiply with 32-bit wrap-around; one substitution has to reach every
    // "a" along a chain that deep.
    EXPECT_EQ(evaluate_operand(op, f.obj), static_cast<std::int32_t>(0xDB08DB03u)); // 3 to the 8001st
    EXPECT_EQ(f.take_messages(), "");
}

TEST(SubstituteLabel, ReplacesEveryMatchAndNothingElse)
{
    // "ab" is there to catch matching by prefix, and the second "a" sits under a negation to show
    // that nested nodes are reached.
    node_ptr tree = std::make_unique<sum_group>(
        std::make_unique<expr_mul>(std::make_unique<expr_label>("a"), std::make_unique<expr_label>("ab")),
        std::make_unique<expr_negate>(std::make_unique<expr_label>("a")), false);
    EXPECT_EQ(collect_labels(*tree), (std::set<std::string>{"a", "ab"}));
    substitute_label(tree, "a", -2);
    // Substitution only swaps nodes: the negated -2 stays a negation instead of folding to 2.
    EXPECT_EQ(tree->dump(), "(+($-2*ab)+-($-2))");
    EXPECT_EQ(collect_labels(*tree), (std::set<std::string>{"ab"}));

    node_ptr bare = std::make_unique<expr_label>("x");
    // The root itself is the match here, which is why the function takes the owning pointer and
    // not just the node.
    substitute_label(bare, "x", 9);
    EXPECT_EQ(bare->dump(), "$9");
}

} // namespace
} // namespace kestrel
