#include "assembler/statements/data_list.hpp"

#include "assembler/driver/assembler_context.hpp"
#include "assembler/expr/parser.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/candidates.hpp"
#include "assembler/statements/statement_words.hpp"

#include <array>

namespace kestrel {

namespace {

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

char escaped(char c)
{
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    default: return c;
    }
}

// Every character of a quoted string becomes a one-byte item; an unclosed string runs
// to the end of the statement.
void read_string(statement_cursor& cursor, candidate& list)
{
    ++cursor.pos; // the opening quote
    while (!at_end(cursor)) {
        char c = peek(cursor);
        ++cursor.pos;
        if (c == '"')
            return;
        if (c == '\\') {
            if (at_end(cursor))
                return;
            c = escaped(peek(cursor));
            ++cursor.pos;
        }
        list.items.push_back(constant_item(static_cast<std::uint8_t>(c)));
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
    candidate list;
    list.exact = true;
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
        if (!parse_operand(cursor, item, obj.ctx.anon) || !item_fits(item, item_size)) {
            if (refused_for_depth(cursor, list_start, obj))
                return;
            if (item_size != 1) {
                const std::string_view rest = remaining(cursor);
                report_error(obj.ctx.diag, "Syntax error at '%.*s'\n", static_cast<int>(rest.size()), rest.data());
            }
            return;
        }
        list.items.push_back(encoding_item{item_size, std::move(item)});
    }
    if (refused_for_depth(cursor, list_start, obj))
        return;
    candidate_list candidates;
    candidates.push_back(std::move(list));
    emit_best_candidate(obj, candidates);
}

} // namespace kestrel
