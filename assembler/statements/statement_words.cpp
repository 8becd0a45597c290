/*
 * Cuts words out of a statement and reports operands nested too deeply. The word reader picks a
 * form from the first characters, moves the cursor past what it took and returns a view into the
 * cursor's text, so a word is valid only as long as that text. It skips no blanks; the caller does
 * that around it.
 */
#include "assembler/statements/statement_words.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/parser.hpp"
#include "assembler/object/object.hpp"

namespace kestrel {

namespace {

// The character classes of the "C" locale, which the program never changes.
bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_punctuation(char c)
{
    const bool printable = c > ' ' && c < 127;
    return printable && !is_digit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z');
}

std::size_t run_length(const statement_cursor& cursor, char c)
{
    std::size_t n = 0;
    while (peek(cursor, n) == c)
        ++n;
    return n;
}

} // namespace

std::string_view read_word(statement_cursor& cursor)
{
    const std::size_t start = cursor.pos;
    const auto word = [&] { return cursor.text.substr(start, cursor.pos - start); };
    for (const char run : {'+', '-'}) {
        // A run holds one kind of sign: "++-" gives "++" now and "-" on the next call.
        if (const std::size_t n = run_length(cursor, run)) {
            cursor.pos += n;
            return word();
        }
    }
    cursor.pos += run_length(cursor, '&');
    if (peek(cursor) == '*') {
        ++cursor.pos;
        return word();
    }
    // A digit may not be the first character of this step (the "." counts as one).
    const std::size_t step_start = cursor.pos;
    bool dotted = false;
    if (cursor.pos == start && peek(cursor) == '.') {
        ++cursor.pos;
        dotted = true;
    }
    while (!at_end(cursor)) {
        const char c = peek(cursor);
        // After a leading "." punctuation belongs to the word too, so ".a=b" is one word while
        // "a=b" stops after "a". Text that starts with a digit gives an empty word.
        const bool taken = is_letter(c) || (is_digit(c) && cursor.pos != step_start) || (dotted && is_punctuation(c));
        if (!taken)
            break;
        ++cursor.pos;
    }
    return word();
}

bool refused_for_depth(const statement_cursor& cursor, std::size_t operands_start, object& obj)
{
    if (!cursor.nesting_too_deep)
        return false;
    // A start past the end would make the length wrap around, so nothing is quoted then.
    const std::string_view text =
        operands_start < cursor.end ? cursor.text.substr(operands_start, cursor.end - operands_start) : std::string_view{};
    report_error(obj.ctx.diag, "Error: Expression nested too deeply (more than %u levels): '%.*s'\n",
                 max_expression_depth, static_cast<int>(text.size()), text.data());
    return true;
}

} // namespace kestrel
