/*
 * Reads a directive's constant arguments straight from the statement text, evaluating each one as
 * soon as it is parsed. The loop ends at the end of the statement or at the first problem, and the
 * minimum count is checked last.
 */
#include "assembler/statements/constant_arguments.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/parser.hpp"
#include "assembler/expr/resolution.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/opcode_table.hpp"
#include "assembler/statements/statement_words.hpp"

namespace kestrel {

void report_invalid_arguments(const statement_cursor& cursor, object& obj, std::string_view word,
                              std::size_t arguments_start)
{
    // The test keeps the subtraction from wrapping; without arguments the message quotes an empty
    // text.
    const std::string_view text = arguments_start < cursor.end
                                      ? cursor.text.substr(arguments_start, cursor.end - arguments_start)
                                      : std::string_view{};
    report_error(obj.ctx.diag, "Error: '%.*s' is invalid parameter for '%.*s' in current context (0 choices).\n",
                 static_cast<int>(text.size()), text.data(), static_cast<int>(word.size()), word.data());
}

// Counting goes on from out.count, so the caller passes a fresh `out`. Its values are complete
// only when the result is true.
bool read_constant_arguments(statement_cursor& cursor, object& obj, std::string_view word,
                             std::size_t arguments_start, bool comma_first, std::size_t least, std::size_t most,
                             constant_arguments& out)
{
    for (;;) {
        skip_blanks(cursor);
        if (at_end(cursor))
            break;
        // The second test keeps the index inside the array even if `most` is larger. With `most`
        // 2, the text left after "1,2" in "1,2,3" is refused.
        const bool fits = out.count < most && out.count < out.values.size();
        if (!fits || ((out.count > 0 || comma_first) && peek(cursor) != ',')) {
            report_invalid_arguments(cursor, obj, word, arguments_start);
            return false;
        }
        if (out.count > 0 || comma_first)
            ++cursor.pos;
        operand value;
        const bool read = parse_operand(cursor, value, obj.ctx.anon, is_reserved_word);
        // Tested before `read`, so a depth refusal does not also produce the invalid-parameter
        // message.
        if (refused_for_depth(cursor, arguments_start, obj))
            return false;
        // A size prefix means nothing for a count: it is refused rather than ignored.
        if (!read || value.prefix != 0) {
            report_invalid_arguments(cursor, obj, word, arguments_start);
            return false;
        }
        // The evaluation returns just a number, so a changed error count is how its failure shows.
        const unsigned errors = obj.ctx.diag.error_count;
        out.values[out.count++] = evaluate_operand(value, obj);
        if (obj.ctx.diag.error_count != errors)
            return false;
    }
    if (out.count < least) {
        report_invalid_arguments(cursor, obj, word, arguments_start);
        return false;
    }
    return true;
}

} // namespace kestrel
