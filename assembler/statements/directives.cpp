/*
 * Runs the directives that the opcode table names by two-letter codes. perform_directive looks the
 * code up in action_table and calls its function, which works on the shared object through
 * directive_call. Compile-time checks tie this table to the opcode and mode tables.
 */
#include "assembler/statements/directives.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/resolution.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/opcode_table.hpp"

#include <array>

namespace kestrel {

namespace {

// The index of the mode whose operand text starts with `prefix`; mode_count when none does.
constexpr std::size_t mode_with_prefix(std::string_view prefix)
{
    for (std::size_t i = 0; i < mode_count; ++i)
        if (mode_table[i].prefix == prefix)
            return i;
    // One past the last valid index, which the static_assert below turns into a build error;
    // otherwise link_action would treat each column as ".link group".
    return mode_count;
}

// The mode column that carries ".link page"; the other "li" column is ".link group".
constexpr std::size_t LINK_PAGE_COLUMN = mode_with_prefix("page");
static_assert(LINK_PAGE_COLUMN < mode_count, "the mode table has a \"page\" mode for .link");

using directive_action = void (*)(directive_call&);

void open_scope_action(directive_call& call) { open_scope(call.obj); }
void close_scope_action(directive_call& call) { close_scope(call.obj); }
// This and the next three actions emit nothing themselves; they change a width flag in the shared
// context, which stays set for later statements.
void short_accumulator(directive_call& call) { call.obj.ctx.widths.a_wide = false; }
void long_accumulator(directive_call& call) { call.obj.ctx.widths.a_wide = true; }
void short_index(directive_call& call) { call.obj.ctx.widths.x_wide = false; }
void long_index(directive_call& call) { call.obj.ctx.widths.x_wide = true; }
void select_text(directive_call& call) { select_segment(call.obj, segment_id::text); }
void select_data(directive_call& call) { select_segment(call.obj, segment_id::data); }
void select_zero(directive_call& call) { select_segment(call.obj, segment_id::zero); }
void select_bss(directive_call& call) { select_segment(call.obj, segment_id::bss); }

// Any column other than the page one counts as group. The cast makes a negative operand wrap, so
// -1 becomes 4294967295.
void link_action(directive_call& call)
{
    const link_kind kind = call.column == LINK_PAGE_COLUMN ? link_kind::page : link_kind::group;
    set_link(call.obj, kind, static_cast<std::uint32_t>(evaluate_operand(call.op1, call.obj)));
}

// Emits nothing itself: the filler joins call.candidates, and its bytes go out when a candidate is
// chosen and emitted.
void nop_action(directive_call& call)
{
    add_nop_candidate(call.candidates, call.obj, call.op1, call.match);
}

struct action_row {
    std::string_view code;
    directive_action action;
};

// If a row were removed without lowering the 12, the last entry would have an empty code and a
// null action. codes_match_actions would reject it, since no column has an empty code.
constexpr std::array<action_row, 12> action_table{{
    {"sb", open_scope_action},
    {"eb", close_scope_action},
    {"as", short_accumulator},
    {"al", long_accumulator},
    {"xs", short_index},
    {"xl", long_index},
    {"gt", select_text},
    {"gd", select_data},
    {"gz", select_zero},
    {"gb", select_bss},
    {"li", link_action},
    {"np", nop_action},
}};

constexpr bool is_action_code(std::string_view code)
{
    for (const action_row& row : action_table)
        if (row.code == code)
            return true;
    return false;
}

constexpr bool is_opcode_code(std::string_view code)
{
    // Both characters must be hex digits, so "al" is not taken for an opcode. "eb" relies on
    // is_hex refusing lowercase letters; otherwise it would be skipped as an opcode, stay unused
    // and fail the static_assert.
    return code == "--" || (opcode_table_checks::is_hex(code[0]) && opcode_table_checks::is_hex(code[1]));
}

// Every code of the opcode table is "--", an opcode byte or an action of this table, and
// every action is used by some row: a mistyped code fails the build instead of making
// its directive silently do nothing.
constexpr bool codes_match_actions()
{
    std::array<bool, action_table.size()> used{};
    for (const opcode_row& row : opcode_table) {
        // Codes stand three characters apart, two for the code and one between: column 2 starts at
        // character 6.
        for (std::size_t column = 0; 3 * column < row.columns.size(); ++column) {
            const std::string_view code = row.columns.substr(3 * column, 2);
            if (is_opcode_code(code))
                continue;
            if (!is_action_code(code))
                return false;
            // The `||` keeps earlier marks, as one code may occur in several rows or columns.
            for (std::size_t i = 0; i < action_table.size(); ++i)
                used[i] = used[i] || action_table[i].code == code;
        }
    }
    for (const bool u : used)
        if (!u)
            return false;
    return true;
}

static_assert(codes_match_actions(), "every directive code of the opcode table must name an action, and every action a code");

} // namespace

// True means that the code was found, not that the action succeeded: a .nop count that is refused
// with an error still gives true.
bool perform_directive(std::string_view code, directive_call& call)
{
    for (const action_row& row : action_table) {
        if (row.code == code) {
            row.action(call);
            return true;
        }
    }
    return false;
}

} // namespace kestrel
