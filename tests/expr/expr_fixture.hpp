// Helpers for the expression tests: parsing from text, and an object whose
// diagnostics are written to a temporary file that the test reads back.
#pragma once

#include "tests/support/stream_text.hpp"
#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/parser.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/opcode_table.hpp"

#include <cstdio>
#include <string>
#include <string_view>

namespace kestrel::testing {

struct parse_result {
    bool ok = false;
    std::string printed; // printed form of the tree, "(nil)" without one
    std::size_t pos = 0; // cursor position afterwards
    bool too_deep = false;
};

// parse_expression at level 0, unsimplified.
inline parse_result parse_raw(std::string_view text, generated_labels& anon)
{
    statement_cursor cursor = make_cursor(text);
    node_ptr tree = parse_expression(cursor, anon, is_reserved_word, 0, 0);
    return {tree != nullptr, tree ? tree->dump() : "(nil)", cursor.pos, cursor.nesting_too_deep};
}

// parse_operand: prefix, simplified tree.
inline parse_result parse_text(std::string_view text, generated_labels& anon, operand* out = nullptr)
{
    statement_cursor cursor = make_cursor(text);
    operand op;
    const bool ok = parse_operand(cursor, op, anon, is_reserved_word);
    if (out)
        *out = op;
    return {ok, operand_text(op), cursor.pos, cursor.nesting_too_deep};
}

struct object_fixture {
    assembler_context ctx;
    object obj{ctx};
    std::FILE* messages = std::tmpfile();

    object_fixture()
    {
        ctx.diag.stream = messages;
        start_pass(obj);
        open_scope(obj);
    }
    ~object_fixture() { std::fclose(messages); }
    object_fixture(const object_fixture&) = delete;
    object_fixture& operator=(const object_fixture&) = delete;

    // Everything reported so far, and forget it.
    std::string take_messages()
    {
        std::string text = testing::stream_text(messages);
        std::fclose(messages);
        messages = std::tmpfile();
        ctx.diag.stream = messages;
        return text;
    }
};

} // namespace kestrel::testing
