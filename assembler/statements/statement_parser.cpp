#include "assembler/statements/statement_parser.hpp"

#include "assembler/driver/assembler_context.hpp"
#include "assembler/expr/parser.hpp"
#include "assembler/expr/resolution.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/candidates.hpp"
#include "assembler/statements/data_list.hpp"
#include "assembler/statements/directives.hpp"
#include "assembler/statements/generated_labels.hpp"
#include "assembler/statements/mode_matching.hpp"
#include "assembler/statements/opcode_table.hpp"
#include "assembler/statements/statement_words.hpp"

#include <string>

namespace kestrel {

namespace {

bool is_statement_separator(char c)
{
    return c == ':' || c == '\r' || c == '\n';
}

bool is_hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

int hex_value(char c)
{
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// A column code of two hexadecimal digits is an opcode byte; anything else is an action.
bool opcode_byte(std::string_view code, std::uint8_t& byte)
{
    if (code.size() != 2 || !is_hex_digit(code[0]) || !is_hex_digit(code[1]))
        return false;
    byte = static_cast<std::uint8_t>(hex_value(code[0]) * 16 + hex_value(code[1]));
    return true;
}

// Tries every column of the row on the text after the word: opcode columns collect
// candidates, directive columns act at once. Then one candidate is emitted.
void assemble_row(statement_cursor& cursor, object& obj, const opcode_row& row, std::string_view word)
{
    const std::size_t operands = cursor.pos;
    candidate_list candidates;
    bool matched = false;
    const std::size_t columns = column_count(row);
    for (std::size_t column = 0; column < columns; ++column) {
        const std::string_view code = column_code(row, column);
        if (code == "--")
            continue;
        operand op1;
        operand op2;
        cursor.pos = operands;
        const match_result match = match_mode(cursor, column, op1, op2, obj.ctx);
        cursor.pos = operands;
        if (match == match_result::none)
            continue;
        matched = true;
        std::uint8_t opcode = 0;
        if (opcode_byte(code, opcode)) {
            add_opcode_candidate(candidates, opcode, mode_table[column], op1, op2, match, obj.ctx.widths);
        } else {
            directive_call call{obj, column, op1, match, candidates};
            perform_directive(code, call);
        }
    }
    if (refused_for_depth(cursor, operands, obj))
        return;
    if (!matched) {
        const std::string_view rest = remaining(cursor);
        report_error(obj.ctx.diag, "Error: '%.*s' is invalid parameter for '%.*s' in current context (%u choices).\n",
                     static_cast<int>(rest.size()), rest.data(), static_cast<int>(word.size()), word.data(),
                     static_cast<unsigned>(candidates.size()));
        return;
    }
    emit_best_candidate(obj, candidates);
}

// "name = expression" or "*= expression"; false when the statement ends here.
bool assign(statement_cursor& cursor, object& obj, std::string_view word)
{
    ++cursor.pos; // the "="
    skip_blanks(cursor);
    const std::size_t start = cursor.pos;
    operand value;
    if (!parse_operand(cursor, value, obj.ctx.anon)) {
        if (!refused_for_depth(cursor, start, obj)) {
            const std::string_view rest = remaining(cursor);
            report_error(obj.ctx.diag, "Expected expression: %.*s\n", static_cast<int>(rest.size()), rest.data());
        }
        return false;
    }
    if (refused_for_depth(cursor, start, obj))
        return false;
    const auto v = static_cast<std::uint32_t>(evaluate_operand(value, obj));
    if (word == "*")
        set_position(obj, v);
    else
        define_label(obj, std::string(word), v);
    return true;
}

} // namespace

void assemble_statement(statement_cursor& cursor, object& obj)
{
    for (;;) {
        skip_blanks(cursor);
        if (is_statement_separator(peek(cursor)) && !at_end(cursor)) {
            ++cursor.pos;
            continue;
        }
        const std::string_view word = read_word(cursor);
        skip_blanks(cursor);
        if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
            const auto level = static_cast<unsigned>(word.size());
            if (word[0] == '+')
                define_forward_label(obj, level);
            else
                define_backward_label(obj, level);
            continue;
        }
        if (const opcode_row* row = find_opcode(word)) {
            assemble_row(cursor, obj, *row, word);
            return;
        }
        if (const unsigned size = data_item_size(word)) {
            assemble_data_list(cursor, obj, size);
            return;
        }
        if (word.empty() || word[0] == '.') {
            if (!at_end(cursor)) {
                const std::string_view rest = remaining(cursor);
                report_error(obj.ctx.diag, "Error: What is '%.*s' - previous token: '%.*s'?\n",
                             static_cast<int>(rest.size()), rest.data(), static_cast<int>(word.size()), word.data());
            }
            return;
        }
        if (peek(cursor) == '=') {
            if (!assign(cursor, obj, word))
                return;
            continue;
        }
        if (word == "*")
            report_error(obj.ctx.diag, "Cannot define label '*'. Perhaps you meant '*= <value>'?\n");
        else
            define_label_here(obj, std::string(word));
    }
}

} // namespace kestrel
