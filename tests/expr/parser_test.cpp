// Tokens, the precedence parser, operands and where the cursor is left.
#include "expr_fixture.hpp"

#include "assembler/statements/generated_labels.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using testing::parse_raw;
using testing::parse_text;

// The token is normalised text, not a slice of the source: 0x turns into $ and a leading minus
// moves behind it. The cursor still counts source characters, so "-0x1F" yields the four-character
// "$-1F" but ends at 5.
TEST(ReadToken, TokensAndCursor)
{
    struct token_case {
        const char* text;
        const char* token;
        std::size_t pos;
    };
    // A minus belongs to the token only when a number follows at once, and just one is taken after
    // $, so "$--1" stops at the second. Letters directly after digits are swallowed into the
    // token, even a "g" after $1F. The 0x prefix counts only at the very start, which leaves
    // "00x5" as it is.
    const token_case cases[] = {
        {"  $1F,", "$1F", 5},
        {"\t-$1F", "$-1F", 5},
        {"$-1F)", "$-1F", 4},
        {"0x1F", "$1F", 4},
        {"0X1f", "$1f", 4},
        {"-0x1F", "$-1F", 5},
        {"0x", "$", 2},
        {"-0x", "$-", 3},
        {"0x-5", "$-5", 4},
        {"$", "$", 1},
        {"$-", "$-", 2},
        {"$--1", "$-", 2},
        {"-12+", "-12", 3},
        {"010", "010", 3},
        {"12ab+", "12ab", 4},
        {"00x5", "00x5", 4},
        {"$1Fg", "$1Fg", 4},
        {"$_z", "$_z", 3},
        {"_foo1 ", "_foo1", 5},
        {"foo.bar", "foo", 3},
        {"Foo9_", "Foo9_", 5},
        // No token: the blank skip stays, the cursor stays on what follows.
        {"- 5", "", 0},
        {"-a", "", 0},
        {"  ,", "", 2},
        {"", "", 0},
        {"(x", "", 0},
        {".byt", "", 0},
    };
    for (const auto& c : cases) {
        statement_cursor cursor = make_cursor(c.text);
        EXPECT_EQ(read_token(cursor), c.token) << c.text;
        EXPECT_EQ(cursor.pos, c.pos) << c.text;
    }
}

TEST(ReadToken, StopsAtTheCursorEnd)
{
    // The "ab" after $12 would be valid digits, so only cursor.end can stop the token here; the
    // reader must not rely on the text running out.
    statement_cursor cursor = make_cursor("$12ab,x");
    cursor.end = 3;
    EXPECT_EQ(read_token(cursor), "$12");
    EXPECT_EQ(cursor.pos, 3u);
}

TEST(ParseNumbers, LiteralValues)
{
    struct value_case {
        const char* text;
        std::int32_t value;
    };
    // Decimal tokens accept letters by character code minus '0': 12ab goes 12, 12*10+49 = 169,
    // 169*10+50 = 1740. In hexadecimal the g of $1Fg counts as a zero digit, giving $1F0. A
    // leading zero does not mean octal, and large literals wrap modulo 2^32. The operator rows pin
    // precedence that differs from C: 1+2<<3 is 1+(2<<3) = 17, and 6&3*2 is (6&3)*2 = 4.
    const value_case cases[] = {
        {"$1F", 31}, {"0x1F", 31}, {"0X1F", 31}, {"31", 31},
        {"-$1F", -31}, {"$-1F", -31}, {"-0x1F", -31}, {"-31", -31}, {"- $1F", -31},
        {"010", 10}, {"12ab", 1740}, {"$1Fg", 0x1F0}, {"$", 0}, {"0x", 0}, {"-0x", 0}, {"$-", 0},
        {"4294967295", -1}, {"$FFFFFFFF", -1}, {"$100000000", 0}, {"99999999999", 1215752191},
        {"-2147483648", INT32_MIN}, {"$-80000000", INT32_MIN},
        {"2+3*4", 14}, {"(2+3)*4", 20}, {"1+2<<3", 17}, {"6&3*2", 4}, {"1|2&4", 0}, {"2^3|4", 5},
        {"10-4-3", 3}, {"100/10/5", 2}, {"2*3<<1", 12},
    };
    for (const auto& c : cases) {
        generated_labels anon;
        operand op;
        ASSERT_TRUE(parse_text(c.text, anon, &op).ok) << c.text;
        ASSERT_EQ(op.tree->kind(), node_kind::number) << c.text;
        EXPECT_EQ(op.tree->get_const(), c.value) << c.text;
    }
}

// Binary numbers, "_" between hexadecimal and binary digits, and character constants.
TEST(ParseNumbers, BinaryAndCharacterValues)
{
    struct value_case {
        const char* text;
        std::int32_t value;
        std::size_t pos;
    };
    // Underscores add nothing to the value, and a trailing one is still consumed, as in "%1_"
    // ending at 3. A backslash before a character without a special meaning gives that character,
    // so '\x' is the code of x. The last rows check that these literals work as operands: %11*'b'
    // is 3*98.
    const value_case cases[] = {
        {"%0101", 5, 5}, {"%1000_0001", 129, 10}, {"%1_", 1, 3}, {"-%11", -3, 4},
        {"$12_34", 0x1234, 6}, {"0x1_0", 16, 5}, {"$FF_FF_FF_FF", -1, 12},
        {"'A'", 65, 3}, {"'\\''", 39, 4}, {"'\\\\'", 92, 4}, {"'\\n'", 10, 4}, {"'\\r'", 13, 4},
        {"'\\x'", 'x', 4}, {"';'", ';', 3}, {"'\"'", '"', 3}, {"' '", ' ', 3}, {"-'a'", -97, 4},
        {"'a'+1", 98, 5}, {"%11*'b'", 3 * 98, 7},
    };
    for (const auto& c : cases) {
        generated_labels anon;
        operand op;
        const auto r = parse_text(c.text, anon, &op);
        ASSERT_TRUE(r.ok) << c.text;
        ASSERT_EQ(op.tree->kind(), node_kind::number) << c.text;
        EXPECT_EQ(op.tree->get_const(), c.value) << c.text;
        EXPECT_EQ(r.pos, c.pos) << c.text;
    }
    // No number: the cursor stays on the "%" or the quote.
    for (const char* text : {"%", "%2", "%012", "%10a", "%_1", "'ab'", "''", "'a", "'''", "'\\'"}) {
        // A binary literal is refused whole when a letter or a wrong digit touches it: "%10a" does
        // not become 2 with "a" left over. Position 0 shows that the cursor goes back even after
        // some digits were read.
        generated_labels anon;
        const auto r = parse_raw(text, anon);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_EQ(r.pos, 0u) << text;
    }
}

// "*" where a term starts is the statement's position, one name for every "*" of it;
// after a term it multiplies.
TEST(ParseExpression, CurrentPosition)
{
    // One generated_labels serves the whole test, since the name of the position lives there and
    // has to stay the same from one parse to the next.
    generated_labels anon;
    const std::string here = position_label_name(anon);
    EXPECT_EQ(parse_raw("*", anon).printed, here);
    EXPECT_EQ(parse_raw("* + 2", anon).printed, "(+" + here + "+$2)");
    // The first star stands where a term starts and is the position; the second follows a term and
    // multiplies.
    EXPECT_EQ(parse_raw("**2", anon).printed, "(" + here + "*$2)");
    EXPECT_EQ(parse_raw("2*3", anon).printed, "$6");
    EXPECT_EQ(parse_raw("end-*", anon).printed, "(+end-" + here + ")");
    // Forgetting the name makes the next "*" get a new one; without this step, a later position
    // would share the earlier label.
    forget_position_name(anon);
    EXPECT_NE(parse_raw("*", anon).printed, here);
}

// Binary operators are folded as soon as both sides are constant; unary ones are not.
TEST(ParseExpression, FoldsOnlyBinaryConstants)
{
    generated_labels anon;
    EXPECT_EQ(parse_raw("2+3*4", anon).printed, "$E");
    // The blank keeps the minus out of the number token, so it becomes a negation node around 5,
    // which the raw parse leaves unfolded.
    EXPECT_EQ(parse_raw("- 5", anon).printed, "-($5)");
    EXPECT_EQ(parse_raw("~5", anon).printed, "not($5)");
    // The negation counts as constant, so the addition can still fold: -5 + 1 = -4.
    EXPECT_EQ(parse_raw("- 5 + 1", anon).printed, "$-4");
    EXPECT_EQ(parse_raw("a*(2+3)", anon).printed, "(a*$5)");
}

// Unsimplified trees show precedence and left associativity; the position is where
// the expression ended.
TEST(ParseExpression, TreesAndEndPositions)
{
    struct tree_case {
        const char* text;
        const char* printed;
        std::size_t pos;
    };
    // Addition and subtraction bind loosest, so a + b << 2 shifts b first. "^" binds tighter than
    // "/" and "|", whereas a & b * c and a | b & c group from the left. Blanks after a complete
    // operand are consumed: "a < b" ends at 2, on the "<". A reserved word or an unclosed
    // parenthesis is no right side, so "a+lda" and "a*(b" give back the operator and end at 1.
    const tree_case cases[] = {
        {"a-b-c", "(+(+a-b)-c)", 5},
        {"a & b * c", "((a and b)*c)", 9},
        {"a | b & c", "((a or b) and c)", 9},
        {"a + b << 2", "(+a+(b shl $2))", 10},
        {"a >> b", "(a shr b)", 6},
        {"a ^ b / c", "((a xor b)/c)", 9},
        {"a / b ^ c", "(a/(b xor c))", 9},
        {"-x", "-(x)", 2},
        {"--x", "-(-(x))", 3},
        {"- x * 2", "(-(x)*$2)", 7},
        {"~a | b", "(not(a) or b)", 6},
        {"(a+b) ,y", "(+a+b)", 6},
        {"( a ) ", "a", 6},
        {"lo,x", "lo", 2},
        {"a]", "a", 1},
        {"a)", "a", 1},
        {"a < b", "a", 2},
        {"a > b", "a", 2},
        {"a #", "a", 2},
        {"label+2 ", "(+label+$2)", 8},
        // An operator without a right side is left unread.
        {"a +", "a", 2},
        {"a + ", "a", 2},
        {"a * )", "a", 2},
        {"a-", "a", 1},
        {"a<<", "a", 1},
        {"a >>,x", "a", 2},
        {"a&", "a", 1},
        {"a|", "a", 1},
        {"a^", "a", 1},
        {"a/", "a", 1},
        {"a+lda", "a", 1},
        {"a*(b", "a", 1},
    };
    for (const auto& c : cases) {
        generated_labels anon;
        const auto r = parse_raw(c.text, anon);
        EXPECT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.printed, c.printed) << c.text;
        EXPECT_EQ(r.pos, c.pos) << c.text;
    }
}

TEST(ParseExpression, FailuresLeaveTheCursorOnTheCulprit)
{
    struct failure_case {
        const char* text;
        std::size_t pos;
    };
    // A failed group or unary operator moves the cursor back to its opening character, even if the
    // inside parsed, as with "(a+b". A bare reserved word is different: it has been read as a
    // token, so the cursor ends behind it.
    const failure_case cases[] = {
        {"", 0},
        {"   ", 3},
        {"  ,x", 2},
        {")", 0},
        {"(a+b", 0},
        {" (a", 1},
        {"()", 0},
        {"~", 0},
        {"~)", 0},
        {" ~ ~", 1},
        {"lda", 3},
        {"and #1", 3},
        {"-lda", 0},
        {"- lda", 0},
        {"#1", 0},
        {"<x", 0},
        {".byt", 0},
    };
    for (const auto& c : cases) {
        generated_labels anon;
        const auto r = parse_raw(c.text, anon);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.pos, c.pos) << c.text;
        // Ordinary syntax errors must not raise the flag that marks excessive nesting.
        EXPECT_FALSE(r.too_deep) << c.text;
    }
}

TEST(ParseExpression, AnonymousReferences)
{
    // The expected names come from the same generated_labels that the parses use, so parsing a
    // reference must not advance its counters; otherwise later rows would see other names.
    generated_labels anon;
    const std::string next1 = next_branch_name(anon, 1);
    const std::string next2 = next_branch_name(anon, 2);
    const std::string next3 = next_branch_name(anon, 3);
    const std::string prev1 = prev_branch_name(anon, 1);
    const std::string prev2 = prev_branch_name(anon, 2);
    struct anon_case {
        const char* text;
        std::string printed;
        std::size_t pos;
    };
    // The length of the run is the distance: "++" names the second label ahead. A reference ends
    // the expression, so "++ + 1" stops at 2 and leaves the rest unread. After a term the first
    // sign is the operator and the next one the reference, which is how "x+-" adds the previous
    // label to x.
    const anon_case cases[] = {
        {"+", next1, 1},
        {"++", next2, 2},
        {" +++", next3, 4},
        {"-", prev1, 1},
        {"--", prev2, 2},
        {"-+", prev1, 1},
        {"- +", prev1, 1},
        {"++ + 1", next2, 2},
        {"+*2", next1, 1},
        {"-(", prev1, 1},
        {"x - -", "(+x-" + prev1 + ")", 5},
        {"x+-", "(+x+" + prev1 + ")", 3},
        {"x - +", "(+x-" + next1 + ")", 5},
        {"(-)", prev1, 3},
    };
    for (const auto& c : cases) {
        const auto r = parse_raw(c.text, anon);
        EXPECT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.printed, c.printed) << c.text;
        EXPECT_EQ(r.pos, c.pos) << c.text;
    }
}

TEST(ParseOperand, PrefixAndSimplification)
{
    struct operand_case {
        const char* text;
        bool ok;
        const char* printed;
        std::size_t pos;
    };
    // Blanks may stand on both sides of the prefix. "^" is a prefix here only because no term
    // comes before it. Unlike parse_raw, this path simplifies, so "--x" prints as x and "- $1F" as
    // a plain number.
    const operand_case cases[] = {
        {"<label", true, "<label", 6},
        {" >label+1,x", true, ">(+label+$1)", 9},
        {"^ x", true, "^x", 3},
        {"!$1234", true, "!$1234", 6},
        {"@far", true, "@far", 4},
        {"--x", true, "x", 3},
        {"-(a - b)", true, "(-a+b)", 8},
        {"- $1F", true, "$-1F", 5},
        // The prefix stays consumed without an expression.
        {"<", false, "<(nil)", 1},
        {"< ,", false, "<(nil)", 2},
        {"#1", false, "(nil)", 0},
        {"lda", false, "(nil)", 3},
    };
    for (const auto& c : cases) {
        generated_labels anon;
        const auto r = parse_text(c.text, anon);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.printed, c.printed) << c.text;
        EXPECT_EQ(r.pos, c.pos) << c.text;
    }
}

TEST(ParseOperand, NothingLeftKeepsTheOperand)
{
    generated_labels anon;
    operand op;
    // Filled in beforehand to show which failures leave the operand alone: only blanks remain
    // after position 3, so the call skips them to 6 and returns false without touching prefix or
    // tree.
    op.prefix = '@';
    op.tree = expr_ptr(new expr_number(7));
    statement_cursor cursor = make_cursor("lda   ");
    cursor.pos = 3;
    EXPECT_FALSE(parse_operand(cursor, op, anon, is_reserved_word));
    EXPECT_EQ(cursor.pos, 6u);
    EXPECT_EQ(operand_text(op), "@$7");

    // A failed expression empties it.
    cursor = make_cursor(")");
    // The same operand is reused on purpose. Here there is text but no expression in it, and both
    // the "@" and the old tree are cleared.
    EXPECT_FALSE(parse_operand(cursor, op, anon, is_reserved_word));
    EXPECT_EQ(operand_text(op), "(nil)");
}

TEST(ParseOperand, CopiesShareTheTree)
{
    generated_labels anon;
    operand first;
    testing::parse_text("a+1", anon, &first);
    const operand second = first;
    EXPECT_EQ(first.tree.get(), second.tree.get());
    // Exactly two owners, first and second: the temporary operand inside parse_text has released
    // its share by now.
    EXPECT_EQ(first.tree.use_count(), 2);
}

} // namespace
} // namespace kestrel
