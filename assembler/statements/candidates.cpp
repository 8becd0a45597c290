/*
 * Builds the possible encodings of a statement as runs of sized items, measures them, and rewrites
 * a short branch as a long one. opcode_candidate and add_nop_candidate produce the items; shape_of
 * reduces a candidate to the numbers that choose_candidate compares, and column_shape gets the
 * same numbers without building anything. emit_chosen calls lengthen_branch at a marked position,
 * after the choice and before the candidate's bytes go out, so the item list can still be replaced
 * whole.
 */
#include "assembler/statements/candidates.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/resolution.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/generated_labels.hpp"
#include "common/text_format.hpp"

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <string>

namespace kestrel {

namespace {

constexpr std::uint8_t OPCODE_BRA = 0x80;
constexpr std::uint8_t OPCODE_BRL = 0x82;
constexpr std::uint8_t OPCODE_NOP = 0xEA;
// XOR with this turns a conditional branch into its opposite (bne <-> beq, ...).
constexpr std::uint8_t BRANCH_INVERSION = 0x20;

// The filler's jump lands right after the filler, so its distance is fixed by the count.
encoding_item filler_jump_item(unsigned size, const std::string& target)
{
    encoding_item item;
    item.size = size;
    item.fixed_reach = true;
    item.value.prefix = size == 1 ? REF_SHORT_RELATIVE : REF_NEAR_RELATIVE;
    item.value.tree = make_tree<expr_label>(target);
    return item;
}

// Sizes 1 and 3 both give 1 and size 2 gives 0, so a two-byte item is the best fit.
unsigned distance_of(unsigned size)
{
    return static_cast<unsigned>(std::abs(2 - static_cast<int>(size)));
}

// Collects every mismatch instead of stopping at the first, so that one message lists them
// together. An empty result is what lets lengthen_branch index both items and dereference the
// first tree. The count tests keep a short list from being read past its end.
std::string branch_problems(const candidate& chosen)
{
    std::string problems;
    const std::size_t count = chosen.items.size();
    if (count != 2)
        append_format(problems, "- Parameter count (%u) is not 2\n", static_cast<unsigned>(count));
    if (count >= 1 && chosen.items[0].size != 1)
        append_format(problems, "- Parameter 1 is not byte (size is %u bytes)\n", chosen.items[0].size);
    if (count >= 2 && chosen.items[1].size != 1)
        append_format(problems, "- Parameter 2 is not byte (size is %u bytes)\n", chosen.items[1].size);
    if (count >= 1 && !(chosen.items[0].value.tree && chosen.items[0].value.tree->is_const()))
        problems += "- Parameter 1 is not const\n";
    if (count >= 2 && chosen.items[1].value.prefix != REF_SHORT_RELATIVE)
        problems += "- Parameter 2 is not REL8\n";
    return problems;
}

} // namespace

encoding_item constant_item(std::uint8_t byte)
{
    encoding_item item;
    item.size = 1;
    item.value.prefix = '<';
    item.value.tree = make_tree<expr_number>(byte);
    return item;
}

// The slots of the matched mode, not the operands, set the sizes; a slot of size 0 adds no item.
candidate opcode_candidate(std::uint8_t opcode, const addressing_mode& mode, const operand& op1, const operand& op2,
                           match_result match, const width_flags& widths)
{
    candidate c;
    c.items.reserve(3);
    c.items.push_back(constant_item(opcode));
    if (const unsigned size = param_size(mode.slot1, widths)) {
        // The item holds its own copy, so a relative prefix set here leaves op1 unchanged for
        // other columns.
        encoding_item& item = c.items.emplace_back(encoding_item{size, op1});
        if (mode.slot1 == param_kind::rel8)
            item.value.prefix = REF_SHORT_RELATIVE;
        else if (mode.slot1 == param_kind::rel16)
            item.value.prefix = REF_NEAR_RELATIVE;
    }
    if (const unsigned size = param_size(mode.slot2, widths))
        c.items.push_back(encoding_item{size, op2});
    c.exact = match == match_result::exact;
    return c;
}

void add_opcode_candidate(candidate_list& list, std::uint8_t opcode, const addressing_mode& mode, const operand& op1,
                          const operand& op2, match_result match, const width_flags& widths)
{
    list.push_back(opcode_candidate(opcode, mode, op1, op2, match, widths));
}

void add_nop_candidate(candidate_list& list, object& obj, operand& count, match_result match)
{
    std::uint32_t remaining = static_cast<std::uint32_t>(evaluate_operand(count, obj));
    if (remaining > max_nop_count) {
        report_error(obj.ctx.diag, "Error: .nop count %lu is too large (at most %lu bytes can be filled)\n",
                     static_cast<unsigned long>(remaining), static_cast<unsigned long>(max_nop_count));
        // No candidate is added, so a refused count contributes no filler bytes.
        return;
    }
    candidate c;
    c.items.reserve(remaining < 3 ? remaining : 3 + remaining);
    if (remaining > 2) {
        // Jump over the filler: BRL when a short branch cannot reach past it.
        const bool near = remaining > 129;
        const std::string target = nop_label_name(obj.ctx.anon);
        // Needs the full count, so it comes before `remaining` shrinks: the target is the first
        // byte after the filler. With .nop 129 the BRA takes 2 bytes and skips 127, the farthest a
        // signed byte reaches; with .nop 130 the BRL takes 3 bytes and also skips 127.
        define_label(obj, target, current_position(obj) + remaining);
        c.items.push_back(constant_item(near ? OPCODE_BRL : OPCODE_BRA));
        c.items.push_back(filler_jump_item(near ? 2 : 1, target));
        remaining -= near ? 3 : 2;
    }
    // Counts of 1 and 2 arrive here without a jump. A count of 0 leaves the candidate without
    // items, and it is still added.
    if (remaining > 0) {
        // Every filler byte shares one tree.
        const encoding_item filler = constant_item(OPCODE_NOP);
        c.items.insert(c.items.end(), remaining, filler);
    }
    c.exact = match == match_result::exact;
    list.push_back(std::move(c));
}

candidate_shape shape_of(const candidate& c)
{
    candidate_shape shape;
    shape.exact = c.exact;
    for (const encoding_item& item : c.items) {
        shape.total_size += item.size;
        shape.distance_from_words += distance_of(item.size);
    }
    return shape;
}

// Has to agree with shape_of for the candidate opcode_candidate builds, or the two ways of
// choosing would differ. It starts from the opcode byte, size 1 and distance 1. A two-byte operand
// then gives size 3, distance 1, and a one-byte operand size 2, distance 2, so among inexact
// matches the two-byte form wins.
candidate_shape column_shape(const addressing_mode& mode, match_result match, const width_flags& widths)
{
    candidate_shape shape{match == match_result::exact, 1, distance_of(1)};
    for (const param_kind slot : {mode.slot1, mode.slot2}) {
        if (const unsigned size = param_size(slot, widths)) {
            shape.total_size += size;
            shape.distance_from_words += distance_of(size);
        }
    }
    return shape;
}

// On a tie the earlier candidate wins, because choose_by_shape replaces its best only for a
// strictly smaller number; the order of the list therefore matters.
std::size_t choose_candidate(const candidate_list& list)
{
    return choose_by_shape(list.size(), [&list](std::size_t i) { return shape_of(list[i]); });
}

void lengthen_branch(candidate& chosen, diagnostics& diag)
{
    const std::string problems = branch_problems(chosen);
    if (!problems.empty()) {
        std::string listing = "Error: REL8-fixing when\n" + problems + "- Opcode:";
        for (const encoding_item& item : chosen.items)
            listing += " (" + std::to_string(item.size) + ")" + operand_text(item.value);
        listing += '\n';
        report_text(diag, severity::error, listing);
        return;
    }
    const auto opcode = static_cast<std::uint8_t>(chosen.items[0].value.tree->get_const());
    // Keeps the tree and changes the reference type, from a one-byte distance to a two-byte one.
    operand target = chosen.items[1].value;
    target.prefix = REF_NEAR_RELATIVE;
    std::vector<encoding_item> items;
    items.reserve(4);
    // BRA has no opposite: $80 XOR $20 is $A0, which is not a branch. It becomes a 3-byte BRL,
    // while bne ($D0) becomes beq ($F0) over a BRL, 5 bytes in place of 2.
    if (opcode != OPCODE_BRA) {
        items.push_back(constant_item(opcode ^ BRANCH_INVERSION));
        items.push_back(constant_item(3)); // skips the BRL that follows
    }
    items.push_back(constant_item(OPCODE_BRL));
    items.push_back(encoding_item{2, std::move(target)});
    chosen.items = std::move(items);
}

} // namespace kestrel
