// Candidate encodings of one statement: building them from matched opcode columns and
// from the .nop filler, choosing one, lengthening a short branch, and emitting it.
#pragma once

#include "assembler/expr/operand.hpp"
#include "assembler/statements/mode_matching.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel {

struct diagnostics;
struct object;
struct width_flags;

// One piece of an encoding: its byte count (1, 2 or 3) and the operand that fills it.
// The operand's prefix may also hold the relative reference codes 1 and 2.
struct encoding_item {
    unsigned size = 0;
    operand value;
    bool fixed_reach = false; // a branch whose distance is fixed (the .nop filler's jump)
};

struct candidate {
    std::vector<encoding_item> items;
    bool exact = false;
};

// The candidates of one statement, in the order in which the columns were tried.
using candidate_list = std::vector<candidate>;

// The largest .nop count that is expanded; larger counts (a negative count reads as a
// huge unsigned number) are refused with a message.
inline constexpr std::uint32_t max_nop_count = 1048576;

// A constant one-byte item: prefix '<' and a number.
encoding_item constant_item(std::uint8_t byte);

// The candidate of an opcode column whose mode matched with `match`.
candidate opcode_candidate(std::uint8_t opcode, const addressing_mode& mode, const operand& op1, const operand& op2,
                           match_result match, const width_flags& widths);
void add_opcode_candidate(candidate_list& list, std::uint8_t opcode, const addressing_mode& mode, const operand& op1,
                          const operand& op2, match_result match, const width_flags& widths);

// The .nop filler of exactly `count` bytes (the operand is resolved here). Defines the
// filler's jump target when it needs one. Refuses counts above max_nop_count.
void add_nop_candidate(candidate_list& list, object& obj, operand& count, match_result match);

// What the choice compares: exact candidates by total size, the others by how far
// their items are from two bytes each.
struct candidate_shape {
    bool exact = false;
    unsigned total_size = 0;
    unsigned distance_from_words = 0;
};

candidate_shape shape_of(const candidate& c);
// The shape of the candidate that opcode_candidate would build, without building it.
candidate_shape column_shape(const addressing_mode& mode, match_result match, const width_flags& widths);

// Index of the chosen one of `count` (at least 1) candidates whose shapes `shape(i)` gives.
template <typename ShapeOf>
std::size_t choose_by_shape(std::size_t count, ShapeOf shape)
{
    std::size_t best = count;
    unsigned best_size = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const candidate_shape s = shape(i);
        if (s.exact && (best == count || s.total_size < best_size)) {
            best = i;
            best_size = s.total_size;
        }
    }
    if (best < count)
        return best;
    best = 0;
    unsigned best_distance = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const candidate_shape s = shape(i);
        if (i == 0 || s.distance_from_words < best_distance) {
            best = i;
            best_distance = s.distance_from_words;
        }
    }
    return best;
}

// Index of the chosen candidate; the list must not be empty.
std::size_t choose_candidate(const candidate_list& list);

// Turns a short branch into its long form; anything else is reported and left as it is.
void lengthen_branch(candidate& chosen, diagnostics& diag);

// Emits the bytes of every item, recording a reference for every operand naming a label.
void emit_candidate(object& obj, const candidate& chosen);

// Emits one item of `size` bytes filled by `value`, exactly as emit_candidate does.
void emit_operand(object& obj, unsigned size, const operand& value);

// Emits what emit_candidate does for opcode_candidate(opcode, mode, op1, op2, ...),
// without building the candidate. Used where no jump mark asks for a longer branch.
void emit_opcode(object& obj, std::uint8_t opcode, const addressing_mode& mode, const operand& op1, const operand& op2,
                 const width_flags& widths);

// Lengthens the chosen candidate when its position is marked, then emits it.
void emit_chosen(object& obj, candidate& chosen);

// Chooses among the candidates, lengthens a branch at a marked position and emits it.
void emit_best_candidate(object& obj, candidate_list& list);

} // namespace kestrel
