/*
 * Runs operand texts through match_mode in table form and compares the verdict and the printed
 * operands with the expected ones. Each row passes through check, which builds its own context, so
 * no row depends on another. Two tables repeat immediates with one width flag off, to show which
 * modes follow which flag. The last test calls width_test directly on operands built by hand,
 * without going through a cursor.
 */
#include "assembler/statements/mode_matching.hpp"

#include "assembler/context/assembler_context.hpp"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

// The first two fields are the input and the third the expected verdict. For a row that expects
// none, check ignores op1 and op2, so a text put there would test nothing.
struct match_case {
    std::size_t mode;
    const char* text;
    match_result result;
    const char* op1; // printed operand after a match, "" when not checked
    const char* op2;
};

// MAYBE is the verdict for an operand whose size is still open, such as a bare label. With a size
// prefix the same label becomes EXACT or NO: in mode 6 "label" is MAYBE, "<label" EXACT and
// "!label" NO.
constexpr match_result NO = match_result::none;
constexpr match_result EXACT = match_result::exact;
constexpr match_result MAYBE = match_result::possible;

void check(const match_case& c, const width_flags& widths)
{
    // A new context for each row keeps the generated names predictable. The "+" row expects
    // $NextBranch1$1, which holds only while the counter in the context has not been used.
    assembler_context ctx;
    // The flags must be in place before match_mode runs, because immediates are measured against
    // them.
    ctx.widths = widths;
    statement_cursor cursor = make_cursor(c.text);
    operand op1;
    operand op2;
    // All rows fail at this same statement, so the mode and text in the message are what identify
    // the row.
    EXPECT_EQ(match_mode(cursor, c.mode, op1, op2, ctx), c.result) << "mode " << c.mode << " '" << c.text << "'";
    // Operands are compared in printed form, which is normalised: hexadecimal, upper case, without
    // leading zeros. So "10" is expected as "$A", "$01" as "$1" and "#-128" as "$-80".
    if (c.result != NO && *c.op1) {
        EXPECT_EQ(operand_text(op1), c.op1) << "mode " << c.mode << " '" << c.text << "'";
    }
    if (c.result != NO && *c.op2) {
        EXPECT_EQ(operand_text(op2), c.op2) << "mode " << c.mode << " '" << c.text << "'";
    }
}

TEST(match_mode, modes_with_default_widths)
{
    // Constants may be signed or unsigned within the operand size: in mode 3, -128 and $FF fit
    // while -129 and $100 do not; in mode 14, -32768 fits while -32769 and 65536 do not. An
    // opening parenthesis marks an indirect form, so "($10+2)*2" fails in mode 14, and it fails in
    // mode 9 as well because text remains after the closing parenthesis. Mode numbers without a
    // mode, such as 29 and 1000, give NO instead of failing.
    const match_case cases[] = {
        {0, "", EXACT, "", ""},
        {0, "  ", EXACT, "", ""},
        {0, "a", NO, "", ""},
        // Immediates: "#" or the byte $B6, blanks allowed after it, nothing after the value.
        {1, "#$1234", EXACT, "$1234", ""},
        {1, "\xB6$12", EXACT, "$12", ""},
        {1, "# $12", EXACT, "$12", ""},
        {1, "#$10000", NO, "", ""},
        {1, "#label", MAYBE, "label", ""},
        {1, "#<label", EXACT, "<label", ""}, // the low byte as a 16-bit immediate
        {2, "#^label", EXACT, "^label", ""},
        {1, "#!label", EXACT, "!label", ""},
        {1, "#$12,x", NO, "", ""},
        {1, "$12", NO, "", ""},
        {3, "#$FF", EXACT, "$FF", ""},
        {3, "#-128", EXACT, "$-80", ""},
        {3, "#-129", NO, "", ""},
        {3, "#$100", NO, "", ""},
        {25, "#$FFFF", EXACT, "$FFFF", ""},
        // Relative operands have no width test.
        {4, "label", EXACT, "label", ""},
        {4, "$123456", EXACT, "$123456", ""},
        {4, "label,x", NO, "", ""},
        {5, "+", EXACT, "$NextBranch1$1", ""},
        // Direct page, absolute and long: sizes from constants and prefixes only.
        {6, "$12", EXACT, "$12", ""},
        {6, "-1", EXACT, "$-1", ""},
        {6, "$100", NO, "", ""},
        {6, "label", MAYBE, "label", ""},
        {6, "<label", EXACT, "<label", ""},
        {6, ">label", EXACT, ">label", ""},
        {6, "^label", EXACT, "^label", ""},
        {6, "!label", NO, "", ""},
        {6, "($12)", NO, "", ""},
        {6, " ($12)", NO, "", ""},
        {14, "$1234", EXACT, "$1234", ""},
        {14, "-32768", EXACT, "$-8000", ""},
        {14, "-32769", NO, "", ""},
        {14, "65536", NO, "", ""},
        {14, "!$12", EXACT, "!$12", ""},
        {14, "label+2", MAYBE, "(+label+$2)", ""},
        {14, "($10+2)*2", NO, "", ""},
        {17, "$FFFFFF", EXACT, "$FFFFFF", ""},
        {17, "$1000000", NO, "", ""},
        {17, "@label", EXACT, "@label", ""},
        {17, "label", MAYBE, "label", ""},
        // Index suffixes: lower case only, blanks allowed before each character.
        {7, "$12,x", EXACT, "$12", ""},
        {7, "$12 , x", EXACT, "$12", ""},
        {7, "$12,X", NO, "", ""},
        {7, "$12,y", NO, "", ""},
        {8, "$12,y", EXACT, "$12", ""},
        {15, "label,x", MAYBE, "label", ""},
        {18, "$123456,x", EXACT, "$123456", ""},
        {19, "$12,s", EXACT, "$12", ""},
        // Indirect forms.
        {9, "($12)", EXACT, "$12", ""},
        {9, "( $12 )", EXACT, "$12", ""},
        {9, "($12),y", NO, "", ""},
        {9, "($10+2)*2", NO, "", ""},
        {10, "($12,x)", EXACT, "$12", ""},
        {11, "($12),y", EXACT, "$12", ""},
        {12, "[$12]", EXACT, "$12", ""},
        {13, "[$12],y", EXACT, "$12", ""},
        {20, "($12,s),y", EXACT, "$12", ""},
        {21, "($1234)", EXACT, "$1234", ""},
        {22, "[$1234]", EXACT, "$1234", ""},
        {23, "($1234,x)", EXACT, "$1234", ""},
        {21, "($12", NO, "", ""},
        // Two bytes: the comma between them is optional.
        {24, "$01,$02", EXACT, "$1", "$2"},
        {24, "$01 $02", EXACT, "$1", "$2"},
        {24, "$01,label", MAYBE, "$1", "label"},
        {24, "$01,$100", NO, "", ""},
        {24, "$01", NO, "", ""},
        {24, "$01,$02,$03", NO, "", ""},
        // Directive modes.
        {26, "group 5", EXACT, "$5", ""},
        {26, "page 5", NO, "", ""},
        {27, "page $3F", EXACT, "$3F", ""},
        {27, "page $100", NO, "", ""},
        {28, "10", EXACT, "$A", ""},
        {28, "", NO, "", ""},
        {29, "", NO, "", ""},
        {1000, "#1", NO, "", ""},
    };
    // Default flags make the mode 1 immediate two bytes wide, which is why $1234 is accepted above
    // and $10000 is not.
    for (const match_case& c : cases)
        check(c, width_flags{});
}

TEST(match_mode, immediate_widths_follow_their_own_flag)
{
    // With the first flag off, mode 1 has room for one byte: $1234 is refused and $12 fits.
    // "<label" is still exact because a low byte fits either width. Modes 2 and 25 go on taking
    // $1234.
    const match_case narrow_a[] = {
        {1, "#$1234", NO, "", ""},
        {1, "#$12", EXACT, "$12", ""},
        {1, "#<label", EXACT, "<label", ""},
        {1, "#label", MAYBE, "label", ""},
        {2, "#$1234", EXACT, "$1234", ""},
        {25, "#$1234", EXACT, "$1234", ""},
    };
    for (const match_case& c : narrow_a)
        check(c, width_flags{false, true});
    // The mirror case: now mode 2 refuses $1234, and mode 1 takes it again.
    const match_case narrow_x[] = {
        {2, "#$1234", NO, "", ""},
        {2, "#1", EXACT, "$1", ""},
        {1, "#$1234", EXACT, "$1234", ""},
    };
    for (const match_case& c : narrow_x)
        check(c, width_flags{true, false});
}

TEST(width_test, label_values_are_never_looked_at)
{
    // Even a label that a source defined is not constant here.
    const operand label{0, boost::make_shared<expr_label>("x")};
    // The three results differ in meaning: a label of a sized kind is unknown, while none comes
    // back both for an operand without an expression and for the relative kind, where no size is
    // tested. Callers therefore cannot read none as "too large".
    EXPECT_EQ(width_test(label, param_kind::byte), size_unknown);
    EXPECT_EQ(width_test(operand{}, param_kind::byte), match_result::none);
    EXPECT_EQ(width_test(label, param_kind::rel8), match_result::none);
}

} // namespace
} // namespace kestrel
