/*
 * Grades how well an operand text fits one row of the mode table. Both match_mode forms go through
 * match_with, which takes the excluded first character, the prefix, the operands and the suffix in
 * text order and grades the operands only once the whole text has matched so far. width_test
 * supplies the grade from an operand's prefix or constant value. With a cache, modes tried in turn
 * on one text share the operands already parsed. may_match does the first-character checks alone,
 * so a caller can drop a mode before parsing.
 */
#include "assembler/statements/mode_matching.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/parser.hpp"

#include <array>
#include <string_view>

namespace kestrel {

namespace {

// What each width class accepts: the prefixes that force it and the constant range.
struct width_rule {
    param_kind width;
    std::string_view prefixes;
    std::int32_t low;
    std::int32_t high;
};

// Each range runs from the lowest signed to the highest unsigned value, so -1 and 255 are both
// bytes while 256 is not. The ranges nest: 5 is exact for all three, so width_test alone does not
// pick the narrowest mode.
constexpr std::array<width_rule, 3> width_rules{{
    {param_kind::byte, "<>^", -128, 255},
    {param_kind::word, "!", -32768, 65535},
    {param_kind::long_, "@", -8388608, 16777215},
}};

const width_rule* rule_of(param_kind width)
{
    for (const width_rule& rule : width_rules)
        if (rule.width == width)
            return &rule;
    return nullptr;
}

// The byte $B6 stands for "#" on both sides of every comparison.
constexpr char HASH_ALTERNATIVE = static_cast<char>(0xB6);

char normalized(char c)
{
    return c == HASH_ALTERNATIVE ? '#' : c;
}

// Matches the literal text of a mode, allowing blanks before each of its characters.
bool match_literal(statement_cursor& cursor, std::string_view text)
{
    // Letters compare case-sensitively, and an empty literal succeeds without moving the cursor.
    for (const char expected : text) {
        skip_blanks(cursor);
        if (at_end(cursor) || normalized(peek(cursor)) != normalized(expected))
            return false;
        ++cursor.pos;
    }
    return true;
}

match_result combine_second(match_result first, match_result second)
{
    // The weaker grade wins: exact with possible gives possible, and none on either side gives
    // none.
    if (first == match_result::exact && second == match_result::exact)
        return match_result::exact;
    if (first != match_result::none && second != match_result::none)
        return match_result::possible;
    return match_result::none;
}

// An immediate of the accumulator or index width. At 16 bits a byte prefix ("<", ">",
// "^") still fits: it selects that byte, stored as a word whose high byte is 0.
match_result register_immediate_test(const operand& op, bool wide)
{
    // The word rule accepts only "!", so without this test "<label" would be refused while the
    // register is 16 bits wide.
    if (wide && op.prefix != 0 && width_test(op, param_kind::byte) == match_result::exact)
        return match_result::exact;
    return width_test(op, wide ? param_kind::word : param_kind::byte);
}

match_result first_slot_result(param_kind slot, const operand& op, bool finished, const width_flags& widths)
{
    if (!finished)
        return match_result::none;
    switch (slot) {
    // Relative slots accept whatever operand was read; the branch distance is not checked here.
    case param_kind::none:
    case param_kind::rel8:
    case param_kind::rel16: return match_result::exact;
    case param_kind::a_sized: return register_immediate_test(op, widths.a_wide);
    case param_kind::x_sized: return register_immediate_test(op, widths.x_wide);
    default: return width_test(op, slot);
    }
}

bool read_operand(statement_cursor& cursor, operand& op, assembler_context& ctx, operand_cache* cache)
{
    if (!cache)
        return parse_operand(cursor, op, ctx.anon, is_reserved_word);
    const std::size_t start = cursor.pos;
    for (std::size_t i = 0; i < cache->entries.size(); ++i) {
        const operand_cache::entry& known = cache->entries[i];
        if (known.start == start) {
            cursor.pos = known.end;
            // Failed readings are replayed too: the cursor goes where the parser stopped and op
            // stays untouched.
            if (known.read)
                op = known.value;
            return known.read;
        }
    }
    const bool read = parse_operand(cursor, op, ctx.anon, is_reserved_word);
    // Once the cache is full, further positions are simply parsed again, since emplace_back must
    // not run past capacity.
    if (cache->entries.size() < cache->entries.capacity())
        cache->entries.emplace_back(operand_cache::entry{start, cursor.pos, read, read ? op : operand{}});
    return read;
}

match_result match_with(statement_cursor& cursor, std::size_t mode_index, operand& op1, operand& op2,
                        assembler_context& ctx, operand_cache* cache)
{
    const addressing_mode* mode = find_mode(mode_index);
    if (!mode)
        return match_result::none;
    if (mode->excluded_first != 0) {
        skip_blanks(cursor);
        if (!at_end(cursor) && normalized(peek(cursor)) == normalized(mode->excluded_first))
            return match_result::none;
    }
    if (!match_literal(cursor, mode->prefix))
        return match_result::none;
    if (mode->slot1 != param_kind::none && !read_operand(cursor, op1, ctx, cache))
        return match_result::none;
    if (mode->slot2 != param_kind::none) {
        // The comma is consumed when present but not demanded.
        skip_blanks(cursor);
        if (peek(cursor) == ',')
            ++cursor.pos;
        if (!read_operand(cursor, op2, ctx, cache))
            return match_result::none;
    }
    if (!match_literal(cursor, mode->suffix))
        return match_result::none;
    // Trailing blanks must go before at_end is asked, or they would count as leftover text.
    skip_blanks(cursor);
    const match_result result = first_slot_result(mode->slot1, op1, at_end(cursor), ctx.widths);
    if (mode->slot2 == param_kind::none)
        return result;
    return combine_second(result, width_test(op2, mode->slot2));
}

} // namespace

match_result width_test(const operand& op, param_kind width)
{
    const width_rule* rule = rule_of(width);
    if (!rule)
        return match_result::none;
    // A prefix settles the width alone and the value is not compared: "<$1234" is an exact byte
    // although $1234 exceeds 255.
    if (op.prefix != 0)
        return rule->prefixes.find(op.prefix) != std::string_view::npos ? match_result::exact : match_result::none;
    if (!op.tree)
        return match_result::none;
    if (!op.tree->is_const())
        return size_unknown;
    const std::int32_t value = op.tree->get_const();
    return value >= rule->low && value <= rule->high ? match_result::exact : match_result::none;
}

// The cursor is a copy, so the caller's position does not move.
operand_start operand_start_at(statement_cursor cursor)
{
    skip_blanks(cursor);
    if (at_end(cursor))
        return {};
    return {false, normalized(peek(cursor))};
}

bool may_match(const addressing_mode& mode, operand_start start)
{
    if (mode.excluded_first != 0 && !start.empty && start.first == normalized(mode.excluded_first))
        return false;
    // An empty prefix lets an empty text through as well, which the implied mode needs.
    return mode.prefix.empty() || (!start.empty && start.first == normalized(mode.prefix[0]));
}

match_result match_mode(statement_cursor& cursor, std::size_t mode_index, operand& op1, operand& op2,
                        assembler_context& ctx)
{
    return match_with(cursor, mode_index, op1, op2, ctx, nullptr);
}

match_result match_mode(statement_cursor& cursor, std::size_t mode_index, operand& op1, operand& op2,
                        assembler_context& ctx, operand_cache& cache)
{
    return match_with(cursor, mode_index, op1, op2, ctx, &cache);
}

} // namespace kestrel
