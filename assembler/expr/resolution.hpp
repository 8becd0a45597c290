// Resolution of expressions that must be constant while the source is assembled.
#pragma once

#include "assembler/expr/operand.hpp"

#include <cstdint>
#include <set>
#include <string>

namespace kestrel {

struct object;

std::set<std::string> collect_labels(const expression& tree);
void substitute_label(node_ptr& slot, const std::string& name, std::int32_t value);
// Variant for the root of an operand, which is held by a shared pointer.
void substitute_label(expr_ptr& root, const std::string& name, std::int32_t value);
std::int32_t evaluate_operand(operand& op, object& obj);

} // namespace kestrel
