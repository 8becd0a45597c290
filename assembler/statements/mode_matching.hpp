// Matching the operand text of a statement against one addressing mode, and the width
// tests that decide whether an operand's size is certain.
#pragma once

#include "assembler/expr/operand.hpp"
#include "assembler/expr/statement_cursor.hpp"
#include "assembler/statements/inline_slots.hpp"
#include "assembler/statements/opcode_table.hpp"

#include <array>
#include <cstddef>

namespace kestrel {

struct assembler_context;

enum class match_result : unsigned char {
    none = 0,     // the text does not fit the mode
    exact = 1,    // it fits and every operand's size is certain
    possible = 2, // it fits, but a size could not be decided (an operand is not constant)
};

// The answer of a width test for a non-constant operand without prefix.
inline constexpr match_result size_unknown = match_result::possible;

// Whether an operand fits the width class byte, word or long (any other kind: none).
// Label values are never looked at: an expression naming a label is not constant.
match_result width_test(const operand& op, param_kind width);

// Operands already read while one statement's modes are tried, by the position where
// reading started. Reading is deterministic for a position (a reference to an anonymous
// label names the same label every time), so each position is read once per statement.
struct operand_cache {
    struct entry {
        std::size_t start = 0;
        std::size_t end = 0;
        bool read = false;
        operand value;
    };
    inline_slots<entry, 4> entries;
};

// The first non-blank character of an operand text ($B6 read as "#"), or none.
struct operand_start {
    bool empty = true;
    char first = 0;
};

operand_start operand_start_at(statement_cursor cursor);

// False when match_mode would surely answer none for `mode` on a text starting like
// `start`: the text begins with the mode's excluded character, or not with the first
// character of its prefix. Deciding this costs no operand reading.
bool may_match(const addressing_mode& mode, operand_start start);

// Tries mode `mode_index` on the text at the cursor, filling the operands it reads.
// The cursor is left wherever matching stopped; the caller restores it.
match_result match_mode(statement_cursor& cursor, std::size_t mode_index, operand& op1, operand& op2,
                        assembler_context& ctx);
// The same, reusing and filling `cache` (one cache per statement and cursor).
match_result match_mode(statement_cursor& cursor, std::size_t mode_index, operand& op1, operand& op2,
                        assembler_context& ctx, operand_cache& cache);

} // namespace kestrel
