/*
 * Both directives take one path: the count and fill are read, the first argument is checked
 * against the directive's own rule, and the resulting number of bytes goes to a shared filler.
 * Aligning is thus reserving a computed count. A failed check returns before the filler runs, so a
 * refused directive places nothing.
 */
#include "assembler/statements/space_directives.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/argument_directives.hpp"
#include "assembler/statements/constant_arguments.hpp"

#include <vector>

namespace kestrel {

namespace {

// BSS and ZERO hold no bytes of their own: space there is only a move of the position.
bool holds_bytes(segment_id id)
{
    return id != segment_id::bss && id != segment_id::zero;
}

// Reads "count[, fill]"; false (reported) when it does not fit or the fill is no byte.
bool read_count_and_fill(statement_cursor& cursor, object& obj, std::string_view word, constant_arguments& args)
{
    if (!read_constant_arguments(cursor, obj, word, cursor.pos, false, 1, 2, args))
        return false;
    const std::int32_t fill = args.count > 1 ? args.values[1] : 0;
    // Signed and unsigned spellings are both let in: -1 and 255 become the same byte $FF when
    // fill_space narrows them.
    if (fill < -128 || fill > 255) {
        report_error(obj.ctx.diag, "Error: %.*s fill %ld is not a byte (-128 to 255)\n", static_cast<int>(word.size()),
                     word.data(), static_cast<long>(fill));
        return false;
    }
    // Written back so that the callers can read values[1] whether or not a fill was given.
    args.values[1] = fill;
    return true;
}

void fill_space(object& obj, std::uint32_t count, std::int32_t fill)
{
    if (!holds_bytes(obj.current_segment)) {
        set_position(obj, current_position(obj) + count);
        return;
    }
    const std::vector<std::uint8_t> bytes(count, static_cast<std::uint8_t>(fill));
    emit_bytes(obj, bytes.data(), bytes.size());
}

} // namespace

void assemble_reserve(statement_cursor& cursor, object& obj, std::string_view word)
{
    constant_arguments args;
    if (!read_count_and_fill(cursor, obj, word, args))
        return;
    const std::int32_t count = args.values[0];
    // The sign is tested first, since a negative count would turn into a huge unsigned one. The
    // upper limit also bounds the buffer fill_space allocates.
    if (count < 0 || static_cast<std::uint32_t>(count) > max_directive_bytes) {
        report_error(obj.ctx.diag, "Error: .res count %ld is out of range (0 to %lu bytes)\n", static_cast<long>(count),
                     static_cast<unsigned long>(max_directive_bytes));
        return;
    }
    fill_space(obj, static_cast<std::uint32_t>(count), args.values[1]);
}

void assemble_align(statement_cursor& cursor, object& obj, std::string_view word)
{
    constant_arguments args;
    if (!read_count_and_fill(cursor, obj, word, args))
        return;
    const std::int32_t boundary = args.values[0];
    const auto n = static_cast<std::uint32_t>(boundary);
    // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4. Zero
    // would pass that test, so the sign test refuses it.
    if (boundary <= 0 || n > max_directive_bytes || (n & (n - 1)) != 0) {
        report_error(obj.ctx.diag, "Error: .align %ld is not a power of two from 1 to %lu\n",
                     static_cast<long>(boundary), static_cast<unsigned long>(max_directive_bytes));
        return;
    }
    // The distance up to the next multiple of n, by unsigned wraparound: position $1003 with n =
    // $100 gives $FD, which leads to $1100. On a multiple it is 0.
    fill_space(obj, (0u - current_position(obj)) & (n - 1), args.values[1]);
}

} // namespace kestrel
