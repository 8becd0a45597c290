// An operand: an optional prefix character and a shared expression tree.
#pragma once

#include "assembler/expr/expression.hpp"

#include <string>

namespace kestrel {

struct operand {
    char prefix = 0; // '<', '>', '^', '!', '@', the relative codes 1 and 2, or 0
    expr_ptr tree;   // empty when no expression was read
};

// The prefix (when not 0) followed by the tree's printed form, or "(nil)".
std::string operand_text(const operand& op);

} // namespace kestrel
