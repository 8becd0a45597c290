/*
 * Follows operands through emit_candidate into the TEXT segment. A constant becomes bytes at once,
 * a label or a label plus a constant becomes zero bytes and an external, and other expressions of
 * labels become zero bytes and an expression reference. The tests read the bytes back flattened
 * and then look at the two reference lists and the messages. Placeholders have the full size of
 * the operand, which keeps the addresses of later items right.
 */
#include "tests/support/stream_text.hpp"
#include "assembler/statements/candidates.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/object.hpp"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrel {
namespace {

struct emission_fixture : ::testing::Test {
    assembler_context ctx;
    object obj{ctx};
    emission_fixture() { ctx.diag.stream = std::tmpfile(); }
    ~emission_fixture() override { std::fclose(ctx.diag.stream); }

    std::string messages()
    {
        std::string result = testing::stream_text(ctx.diag.stream);
        return result;
    }

    std::vector<std::uint8_t> emitted() { return flatten(segment_of(obj, segment_id::text).content); }

    // The candidate has this one item and no opcode, so the emitted bytes are those of the operand
    // alone and addresses count operand sizes only.
    void emit(unsigned size, char prefix, expr_ptr tree)
    {
        candidate c;
        c.items.push_back(encoding_item{size, operand{prefix, std::move(tree)}});
        emit_candidate(obj, c);
    }
};

expr_ptr number(std::int32_t value)
{
    return boost::make_shared<expr_number>(value);
}

expr_ptr label(const char* name)
{
    return boost::make_shared<expr_label>(name);
}

// The sum takes over both nodes. Only the second term can be made negative here; a test that needs
// a negative first term sets it on the group itself.
expr_ptr sum(node_ptr first, node_ptr second, bool second_negative)
{
    return boost::make_shared<sum_group>(std::move(first), std::move(second), second_negative);
}

TEST_F(emission_fixture, constants_are_cut_by_type_with_the_sign_kept)
{
    // The three prefixes pick one byte of 0x123456 each: '<' gives 0x56, '>' gives 0x34 and '^'
    // gives 0x12. Without a prefix the size decides how many low bytes are kept, lowest first, and
    // what is cut off is dropped without a message.
    emit(1, '<', number(0x123456));
    emit(1, '>', number(0x123456));
    emit(1, '^', number(0x123456));
    emit(1, '^', number(-1));
    emit(2, 0, number(0x123456)); // type from the size: word
    emit(3, 0, number(0x123456)); // long
    emit(1, 0, number(-2));       // byte
    EXPECT_EQ(emitted(), (std::vector<std::uint8_t>{0x56, 0x34, 0x12, 0xFF, 0x56, 0x34, 0x56, 0x34, 0x12, 0xFE}));
    EXPECT_EQ(messages(), "");
}

TEST_F(emission_fixture, labels_become_references_with_zero_placeholders)
{
    set_position(obj, 0x10);
    emit(2, 0, label("table"));
    emit(1, '>', sum(std::make_unique<expr_label>("table"), std::make_unique<expr_number>(2), false));
    emit(1, REF_SHORT_RELATIVE, label("loop"));
    EXPECT_EQ(emitted(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    const std::vector<external>& refs = segment_of(obj, segment_id::text).externals;
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].address, 0x10u);
    // No prefix was given, so the type comes from the size of 2 bytes.
    EXPECT_EQ(refs[0].type, '!');
    EXPECT_EQ(obj.symbols.name(refs[0].name), "table");
    EXPECT_EQ(refs[0].addend, 0);
    // The first reference filled 0x10 and 0x11, so this one starts at 0x12.
    EXPECT_EQ(refs[1].address, 0x12u);
    EXPECT_EQ(refs[1].type, '>');
    EXPECT_EQ(refs[1].addend, 2);
    EXPECT_EQ(refs[2].type, REF_SHORT_RELATIVE);
    EXPECT_EQ(messages(), "");
}

TEST_F(emission_fixture, a_subtracted_constant_term_counts_with_its_sign)
{
    // The shape that negating a sum leaves: -(-a-1) is a + -(-1).
    emit(2, 0, sum(std::make_unique<expr_label>("a"), std::make_unique<expr_number>(-1), true));
    emit(2, 0, sum(std::make_unique<expr_label>("a"), std::make_unique<expr_number>(3), true));
    // The addend is the negated constant in 32 bits. 2^31 does not fit a signed 32-bit value, so
    // negating INT32_MIN gives INT32_MIN back.
    emit(2, 0, sum(std::make_unique<expr_label>("a"), std::make_unique<expr_number>(INT32_MIN), true));
    const std::vector<external>& refs = segment_of(obj, segment_id::text).externals;
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].addend, 1);
    EXPECT_EQ(refs[1].addend, -3);
    EXPECT_EQ(refs[2].addend, INT32_MIN); // wraps to itself
    EXPECT_EQ(messages(), "");
}

TEST_F(emission_fixture, constant_relative_target_is_an_error_with_placeholders)
{
    emit(1, REF_SHORT_RELATIVE, number(0x1234));
    emit(2, REF_NEAR_RELATIVE, number(0x1234));
    // One and two placeholder bytes are still written, so an error here does not shift the code
    // that follows.
    EXPECT_EQ(emitted(), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(messages(), "Error: Relative target must not be a constant\n"
                          "Error: Relative target must not be a constant\n");
    EXPECT_TRUE(segment_of(obj, segment_id::text).externals.empty());
}

TEST_F(emission_fixture, expressions_of_labels_are_recorded_to_be_settled)
{
    // Built by hand: shapes that simplification would not leave, checked in order.
    emit(2, 0, sum(std::make_unique<expr_label>("a"), std::make_unique<expr_label>("b"), true));
    emit(2, 0, sum(std::make_unique<expr_label>("a"), std::make_unique<expr_number>(1), false));
    auto negative_first = boost::make_shared<sum_group>(std::make_unique<expr_label>("a"),
                                                        std::make_unique<expr_number>(1), false);
    // This makes the sum -a+1. It has one label and one constant like the sum before it, but a
    // reference can only add its label, so the sign forces it to wait.
    negative_first->terms[0].negative = true;
    emit(2, 0, negative_first);
    emit(2, 0, sum(std::make_unique<expr_mul>(std::make_unique<expr_label>("a"), std::make_unique<expr_number>(2)),
                   std::make_unique<expr_number>(1), false));
    auto three = boost::make_shared<sum_group>(std::make_unique<expr_label>("a"), std::make_unique<expr_label>("b"),
                                               false);
    // A third term is enough to rule out a plain reference, even though the constant could be
    // folded into an addend.
    three->terms.push_back(term{std::make_unique<expr_number>(1), false});
    emit(2, 0, three);
    emit(2, 0, boost::make_shared<expr_mul>(std::make_unique<expr_label>("a"), std::make_unique<expr_number>(2)));
    // Every one gets its placeholder bytes; only the label plus a constant is a plain
    // reference, the others wait, with their printed form, until their labels are known.
    EXPECT_EQ(emitted(), std::vector<std::uint8_t>(12, 0));
    EXPECT_EQ(messages(), "");
    const segment& text = segment_of(obj, segment_id::text);
    ASSERT_EQ(text.externals.size(), 1u);
    EXPECT_EQ(text.externals[0].address, 2u);
    std::vector<std::string> waiting;
    for (const expression_reference& ref : text.expression_refs)
        waiting.push_back(std::to_string(ref.address) + " " + ref.text);
    // Six operands of 2 bytes lie at 0 to 10. Address 2 is absent because a+1 went to the
    // externals instead.
    EXPECT_EQ(waiting, (std::vector<std::string>{"0 (+a-b)", "4 (-a+$1)", "6 (+(a*$2)+$1)", "8 (+a+b+$1)",
                                                 "10 (a*$2)"}));
}

} // namespace
} // namespace kestrel
