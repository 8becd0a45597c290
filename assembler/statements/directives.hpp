// The table-driven directives: the action behind each two-letter action code of the
// opcode table.
#pragma once

#include "assembler/statements/candidates.hpp"

#include <cstddef>
#include <string_view>

namespace kestrel {

struct object;

// Everything an action may need from the column that matched.
struct directive_call {
    object& obj;
    std::size_t column;
    operand& op1;
    match_result match;
    candidate_list& candidates;
};

// Performs the action of `code`; false when `code` is no action code.
bool perform_directive(std::string_view code, directive_call& call);

} // namespace kestrel
