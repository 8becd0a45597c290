#include "assembler/statements/data_list.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/parser.hpp"
#include "assembler/statements/opcode_table.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/references.hpp"
#include "assembler/statements/candidates.hpp"
#include "assembler/statements/quoted_text.hpp"
#include "assembler/statements/statement_words.hpp"

#include <array>
#include <vector>

namespace kestrel {

namespace {

// Room for the items of most lists, so that a list rarely grows its storage; small
// enough for the allocator's fast path.
constexpr std::size_t LIKELY_LIST_SIZE = 16;

struct data_word {
    std::string_view name;
    unsigned size;
    param_kind width;
};

constexpr std::array<data_word, 3> data_words{{
    {".byt", 1, param_kind::byte},
    {".word", 2, param_kind::word},
    {".long", 3, param_kind::long_},
}};

param_kind width_of(unsigned item_size)
{
    for (const data_word& word : data_words)
        if (word.size == item_size)
            return word.width;
    return param_kind::none;
}

// One item of a list: an operand of `size` bytes, or (without a tree) one character.
struct data_piece {
    unsigned size = 1;
    operand value;
    std::uint8_t character = 0;
};

using data_pieces = std::vector<data_piece>;

// Every character of a quoted string becomes a one-byte item; an unclosed string runs
// to the end of the statement.
void read_string(statement_cursor& cursor, data_pieces& list)
{
    read_quoted_text(cursor, [&list](char c) {
        list.push_back(data_piece{1, operand{}, static_cast<std::uint8_t>(c)});
    });
}

// The list as one candidate; a character is a constant one-byte item.
candidate candidate_of(const data_pieces& list)
{
    candidate c;
    c.exact = true;
    c.items.reserve(list.size());
    for (const data_piece& piece : list)
        c.items.push_back(piece.value.tree ? encoding_item{piece.size, piece.value} : constant_item(piece.character));
    return c;
}

// Emits the list. Where a jump mark asks for a longer branch the candidate is built, so
// that the mark is refused with its listing; elsewhere the items go out one by one.
void emit_list(object& obj, const data_pieces& list)
{
    define_position_label(obj);
    if (list.empty())
        return; // an empty candidate emits nothing
    if (has_jump_mark(obj)) {
        candidate_list candidates;
        candidates.push_back(candidate_of(list));
        emit_best_candidate(obj, candidates);
        return;
    }
    for (const data_piece& piece : list) {
        if (piece.value.tree)
            emit_operand(obj, piece.size, piece.value);
        else
            emit_byte(obj, piece.character);
    }
}

// A .byt item must have a certain byte size; .word and .long items may also be labels.
bool item_fits(const operand& op, unsigned item_size)
{
    const match_result fit = width_test(op, width_of(item_size));
    return item_size == 1 ? fit == match_result::exact : fit != match_result::none;
}

} // namespace

unsigned data_item_size(std::string_view word)
{
    for (const data_word& entry : data_words)
        if (entry.name == word)
            return entry.size;
    return 0;
}

void assemble_data_list(statement_cursor& cursor, object& obj, unsigned item_size)
{
    const std::size_t list_start = cursor.pos;
    data_pieces list;
    list.reserve(LIKELY_LIST_SIZE);
    for (bool first = true;; first = false) {
        skip_blanks(cursor);
        if (at_end(cursor))
            break;
        if (!first && peek(cursor) == ',') {
            ++cursor.pos;
            skip_blanks(cursor);
        }
        if (item_size == 1 && peek(cursor) == '"') {
            read_string(cursor, list);
            continue;
        }
        operand item;
        if (!parse_operand(cursor, item, obj.ctx.anon, is_reserved_word) || !item_fits(item, item_size)) {
            if (refused_for_depth(cursor, list_start, obj))
                return;
            // Nothing of the list is emitted, which moves every later address: that is
            // always said, for .byt lists as for the others.
            const std::string_view rest = remaining(cursor);
            report_error(obj.ctx.diag, "Syntax error at '%.*s'\n", static_cast<int>(rest.size()), rest.data());
            return;
        }
        list.push_back(data_piece{item_size, std::move(item), 0});
    }
    if (refused_for_depth(cursor, list_start, obj))
        return;
    emit_list(obj, list);
}

} // namespace kestrel
