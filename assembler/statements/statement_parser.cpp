#include "assembler/statements/statement_parser.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/parser.hpp"
#include "assembler/expr/resolution.hpp"
#include "assembler/expr/value_base.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/references.hpp"
#include "assembler/statements/argument_directives.hpp"
#include "assembler/statements/candidates.hpp"
#include "assembler/statements/data_list.hpp"
#include "assembler/statements/directives.hpp"
#include "assembler/statements/generated_labels.hpp"
#include "assembler/statements/inline_slots.hpp"
#include "assembler/statements/mode_matching.hpp"
#include "assembler/statements/opcode_table.hpp"
#include "assembler/statements/statement_words.hpp"
#include "assembler/statements/typo_warnings.hpp"
#include "assembler/statements/width_tracking.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <string>
#include <vector>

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

// An opcode column whose mode matched. Only the chosen one becomes a candidate, so
// the columns that lose cost no allocation.
struct column_match {
    std::uint8_t opcode = 0;
    std::size_t column = 0;
    match_result match = match_result::none;
    operand op1;
    operand op2;
};

// The matched columns of one statement. One operand text fits only a few modes of a
// row (three at most in the table), so they live inline; any beyond that spill over.
class column_matches {
public:
    std::size_t size() const { return count_; }
    column_match& operator[](std::size_t i) { return i < INLINE ? inline_[i] : spill_[i - INLINE]; }
    // The slot the next try fills; it counts only after keep().
    column_match& trial()
    {
        if (count_ < INLINE) {
            if (inline_.size() == count_)
                inline_.emplace_back();
        } else if (spill_.size() <= count_ - INLINE) {
            spill_.emplace_back();
        }
        column_match& slot = (*this)[count_];
        slot.op1 = operand{};
        slot.op2 = operand{};
        return slot;
    }
    void keep() { ++count_; }

private:
    static constexpr std::size_t INLINE = 4;
    inline_slots<column_match, INLINE> inline_;
    std::vector<column_match> spill_;
    std::size_t count_ = 0;
};

// Tries every column of the row on the text after the word: opcode columns collect
// candidates, directive columns act at once. Then one candidate is emitted.
void assemble_row(statement_cursor& cursor, object& obj, const opcode_row& row, std::string_view word)
{
    const std::size_t operands = cursor.pos;
    column_matches matches;
    candidate_list candidates; // the directives' candidates (the .nop filler)
    operand_cache cache;
    bool matched = false;
    const operand_start start = operand_start_at(cursor);
    for (std::uint32_t columns = used_columns(row); columns != 0; columns &= columns - 1) {
        const auto column = static_cast<std::size_t>(std::countr_zero(columns));
        // Codes are 2 characters, each followed by a "'" separator.
        const std::string_view code(row.columns.data() + 3 * column, 2);
        if (!may_match(mode_table[column], start))
            continue;
        column_match& slot = matches.trial();
        cursor.pos = operands;
        slot.match = match_mode(cursor, column, slot.op1, slot.op2, obj.ctx, cache);
        cursor.pos = operands;
        if (slot.match == match_result::none)
            continue;
        if (opcode_byte(code, slot.opcode)) {
            slot.column = column;
            matches.keep();
            matched = true;
        } else {
            // A code with no action counts as no match, so it is reported, never ignored.
            directive_call call{obj, column, slot.op1, slot.match, candidates};
            matched = perform_directive(code, call) || matched;
        }
    }
    if (refused_for_depth(cursor, operands, obj))
        return;
    if (matches.size() > 0) {
        const width_flags& widths = obj.ctx.widths;
        const std::size_t best = choose_by_shape(matches.size(), [&](std::size_t i) {
            return column_shape(mode_table[matches[i].column], matches[i].match, widths);
        });
        column_match& m = matches[best];
        const bool width_change = obj.ctx.settings.features.track_widths && changes_widths(m.opcode, m.op1);
        if (!has_jump_mark(obj)) {
            emit_opcode(obj, m.opcode, mode_table[m.column], m.op1, m.op2, widths);
        } else {
            candidate chosen = opcode_candidate(m.opcode, mode_table[m.column], m.op1, m.op2, m.match, widths);
            emit_chosen(obj, chosen);
        }
        if (width_change)
            follow_width_change(obj, m.opcode);
        else
            check_width_claims(obj, m.opcode, mode_table[m.column], m.op1);
        return;
    }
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
    if (!parse_operand(cursor, value, obj.ctx.anon, is_reserved_word)) {
        if (!refused_for_depth(cursor, start, obj)) {
            const std::string_view rest = remaining(cursor);
            report_error(obj.ctx.diag, "Expected expression: %.*s\n", static_cast<int>(rest.size()), rest.data());
        }
        return false;
    }
    if (refused_for_depth(cursor, start, obj))
        return false;
    // "*" is defined first, so that it counts like any label; the base is judged before
    // evaluation puts the labels' values in their place.
    define_position_label(obj);
    const std::optional<segment_id> base = value.tree ? value_base(*value.tree, obj) : std::nullopt;
    const auto v = static_cast<std::uint32_t>(evaluate_operand(value, obj));
    if (word == "*") {
        set_position(obj, v);
        forget_position_name(obj.ctx.anon); // a later "*" of the statement is the new position
    } else if (base) {
        define_label(obj, word, v, *base);
    } else {
        define_label(obj, word, v);
    }
    return true;
}

} // namespace

void assemble_statement(statement_cursor& cursor, object& obj)
{
    forget_position_name(obj.ctx.anon);
    for (;;) {
        skip_blanks(cursor);
        if (is_statement_separator(peek(cursor)) && !at_end(cursor)) {
            ++cursor.pos;
            continue;
        }
        const std::string_view word = read_word(cursor);
        skip_blanks(cursor);
        if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
            forget_width_claims(obj);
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
        if (assemble_argument_directive(word, cursor, obj))
            return;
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
        if (word == "*") {
            report_error(obj.ctx.diag, "Cannot define label '*'. Perhaps you meant '*= <value>'?\n");
            continue;
        }
        const std::size_t labels_before = obj.symbols.defined_count;
        define_label_here(obj, word);
        forget_width_claims(obj);
        // Only the statement's own end can be a colon right after the word.
        if (obj.symbols.defined_count > labels_before && !(at_end(cursor) && cursor.colon_after))
            note_label_without_colon(obj, word);
    }
}

} // namespace kestrel
