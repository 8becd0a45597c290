/*
 * Assembles short statements into an object with one open scope and then inspects the bytes of the
 * text segment, the labels and the diagnostics. Within a test the context and object persist from
 * one statement to the next, so labels, widths and the position carry over. Diagnostics go to a
 * temporary stream that the tests read back as text. One test skips the parser and calls the
 * directive actions directly.
 */
#include "tests/support/stream_text.hpp"
#include "assembler/statements/statement_parser.hpp"

#include "assembler/statements/directives.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/references.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace kestrel {
namespace {

// Statements handed over one by one, as the line reader does, inside one file scope.
struct statement_fixture : ::testing::Test {
    // Must stay above obj: members are initialised in declaration order, and obj is constructed
    // from ctx.
    assembler_context ctx;
    object obj{ctx};
    statement_fixture()
    {
        // Redirected before the scope is opened, so that all later diagnostics land in the
        // captured stream.
        ctx.diag.stream = std::tmpfile();
        open_scope(obj);
    }
    ~statement_fixture() override { std::fclose(ctx.diag.stream); }

    void assemble(const std::string& text)
    {
        statement_cursor cursor = make_cursor(text);
        assemble_statement(cursor, obj);
    }

    std::vector<std::uint8_t> bytes() { return flatten(segment_of(obj, segment_id::text).content); }

    // Reads from the start of the stream each time, so a second call returns the earlier messages
    // again unless the test has emptied the stream.
    std::string messages()
    {
        std::string result = testing::stream_text(ctx.diag.stream);
        return result;
    }
};

using byte_list = std::vector<std::uint8_t>;

TEST_F(statement_fixture, strings_run_to_the_end_of_an_unclosed_statement)
{
    assemble(".byt \"ab");
    assemble(".byt \"cd\n"); // the line feed that the line reader leaves in the statement
    assemble(".byt \"e\\");  // a backslash with nothing after it
    assemble(".byt \"");
    // The unclosed strings keep what they hold, line feed included. The lone backslash adds no
    // byte, and neither does the empty string.
    EXPECT_EQ(bytes(), (byte_list{'a', 'b', 'c', 'd', '\n', 'e'}));
    EXPECT_EQ(messages(), "");
}

TEST_F(statement_fixture, words_of_labels_directives_and_anonymous_runs)
{
    assemble("foo bar nop");
    assemble("&baz=7");
    assemble("+ ++ - nop");
    assemble(".byt\"x\""); // a directive directly before punctuation swallows it
    assemble("._1 2");
    // The two bytes come from the two nop words, so .byt"x" has emitted nothing. foo and bar stand
    // before the first nop and both get position 0.
    EXPECT_EQ(bytes(), (byte_list{0xEA, 0xEA}));
    EXPECT_EQ(find_label(obj, "foo").value, 0u);
    EXPECT_EQ(find_label(obj, "bar").value, 0u);
    EXPECT_EQ(find_label(obj, "baz").value, 7u);
    EXPECT_TRUE(find_label(obj, "$NextBranch1$1").found);
    // The number is 3 because the "+" label took 1 and reserved 2 for the next label of its level.
    // Backward names count separately, so "-" starts at 1.
    EXPECT_TRUE(find_label(obj, "$NextBranch2$3").found);
    EXPECT_TRUE(find_label(obj, "$PrevBranch1$1").found);
    EXPECT_EQ(messages(), "Error: What is '2' - previous token: '._1'?\n");
}

TEST_F(statement_fixture, separators_inside_a_statement_are_stepped_over)
{
    // The colons, the carriage return and the line feed all separate words here; without that, b
    // and nop would not be reached.
    assemble("a:\r\n: b nop");
    EXPECT_TRUE(find_label(obj, "a").found);
    EXPECT_TRUE(find_label(obj, "b").found);
    EXPECT_EQ(bytes(), (byte_list{0xEA}));
}

TEST_F(statement_fixture, very_long_labels_are_ordinary_labels)
{
    const std::string piece(16383, 'q');
    assemble(piece);
    assemble(std::string(100000, 'r') + " = 3");
    EXPECT_TRUE(find_label(obj, piece).found);
    EXPECT_EQ(find_label(obj, std::string(100000, 'r')).value, 3u);
    EXPECT_EQ(messages(), "");
}

TEST_F(statement_fixture, operand_of_thousands_of_terms)
{
    std::string constants = ".word 1";
    std::string labels = "lda t";
    // Adds 7999 terms to the first, 8000 in all. The constants sum to 8000, or $1F40, and with t =
    // 2 the labels sum to 16000, or $3E80; both are stored low byte first.
    for (int i = 1; i < 8000; ++i) {
        constants += "+1";
        labels += "+t";
    }
    assemble(constants);
    assemble(labels);
    assemble(labels + "+u");
    // t is defined only after its uses, so both lda operands are still open when they are
    // assembled. The third sum stays open because of u, and its operand bytes remain zero.
    assemble("t = 2");
    close_scope(obj); // settles the sum of t's, which u leaves open
    finish_pass(obj);
    EXPECT_EQ(bytes(), (byte_list{0x40, 0x1F, 0xAD, 0x80, 0x3E, 0xAD, 0x00, 0x00}));
    const std::string text = messages();
    // rfind from position 0 tests only whether the text starts this way; the failure output is cut
    // to 80 characters because the full sum is very long.
    EXPECT_EQ(text.rfind("Error: '(+u+t+t", 0), 0u) << text.substr(0, 80);
    EXPECT_EQ(text.find('\n'), text.size() - 1); // one message, for the sum that u leaves open
}

TEST_F(statement_fixture, too_deep_nesting_is_one_error_and_emits_nothing)
{
    const std::string deep = std::string(2000, '(') + "1" + std::string(2000, ')');
    // Three statements that each read an expression in their own way must all give the same single
    // message.
    for (const char* statement : {"lda ", ".word ", "x = "}) {
        assemble(statement + deep);
        const std::string text = messages();
        EXPECT_EQ(text, "Error: Expression nested too deeply (more than 1000 levels): '" + deep + "'\n") << statement;
        // Empties the stream for the next round. Truncating alone would leave the write position
        // behind the new end, and the gap would read back as zero bytes.
        std::rewind(ctx.diag.stream);
        ASSERT_EQ(ftruncate(fileno(ctx.diag.stream), 0), 0);
    }
    EXPECT_TRUE(bytes().empty());
    EXPECT_FALSE(find_label(obj, "x").found);
}

TEST_F(statement_fixture, position_counter_wraps)
{
    // The first byte goes to $FFFFFFFF and the second wraps to 0, which leaves the position at 1.
    // A negative position wraps the same way, so -2 becomes $FFFFFFFE.
    assemble("*= $FFFFFFFF");
    assemble(".byt 1, 2");
    EXPECT_EQ(current_position(obj), 1u);
    const byte_store& store = segment_of(obj, segment_id::text).content;
    EXPECT_EQ(read_byte(store, 0xFFFFFFFF), 1);
    EXPECT_EQ(read_byte(store, 0), 2);
    assemble("*= -2");
    EXPECT_EQ(current_position(obj), 0xFFFFFFFEu);
}

TEST_F(statement_fixture, width_directives_change_immediate_sizes_until_changed_back)
{
    assemble(".as");
    assemble("lda #1");
    assemble("ldx #1");
    assemble(".xs");
    assemble("ldx #1");
    assemble(".al");
    assemble(".xl");
    assemble("lda #1");
    // In order: lda with one operand byte after .as, ldx still with two, ldx with one after .xs,
    // and lda with two again after .al.
    EXPECT_EQ(bytes(), (byte_list{0xA9, 1, 0xA2, 1, 0, 0xA2, 1, 0xA9, 1, 0}));
}

TEST_F(statement_fixture, directive_actions_are_found_by_code_and_unknown_codes_refused)
{
    operand count;
    candidate_list candidates;
    directive_call call{obj, 0, count, match_result::exact, candidates};
    // A refused code must change nothing, so the flag is checked while still wide, before "as"
    // clears it. Machine codes such as "A9" are refused too.
    EXPECT_FALSE(perform_directive("zz", call));
    EXPECT_FALSE(perform_directive("A9", call));
    EXPECT_TRUE(ctx.widths.a_wide);
    EXPECT_TRUE(perform_directive("as", call));
    EXPECT_FALSE(ctx.widths.a_wide);
}

TEST_F(statement_fixture, hash_alternative_byte_stands_for_the_hash)
{
    assemble("lda \xB6$12");
    // The operand takes two bytes although $12 would fit in one, because the width comes from the
    // flag and not from the value.
    EXPECT_EQ(bytes(), (byte_list{0xA9, 0x12, 0x00}));
}

} // namespace
} // namespace kestrel
