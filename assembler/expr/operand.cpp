/*
 * Prints an operand; the relative codes 1 and 2 go out as raw characters.
 */
#include "assembler/expr/operand.hpp"

namespace kestrel {

std::string operand_text(const operand& op)
{
    std::string out;
    if (op.prefix != 0)
        out += op.prefix;
    if (op.tree)
        out += dump_tree(*op.tree);
    else
        out += "(nil)";
    return out;
}

} // namespace kestrel
