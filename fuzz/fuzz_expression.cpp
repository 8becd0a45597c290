// The expression parser on one operand, then the printed form and the simplified
// constant value of what it read.
#include "assembler/context/generated_names.hpp"
#include "assembler/context/node_pool.hpp"
#include "assembler/expr/parser.hpp"
#include "assembler/statements/opcode_table.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kestrel;
    node_pool nodes; // every input starts with fresh free lists, as a run does
    generated_labels anon;
    statement_cursor cursor = make_cursor(std::string_view(reinterpret_cast<const char*>(data), size));
    operand op;
    if (parse_operand(cursor, op, anon, is_reserved_word) && op.tree) {
        (void)operand_text(op);
        if (op.tree->is_const())
            (void)op.tree->get_const();
    }
    return 0;
}
