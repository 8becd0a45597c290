// Settling an expression reference of the object: the value of a tree of labels once
// every label in it is defined, and what that value counts from.
#pragma once

#include "assembler/expr/expression.hpp"
#include "assembler/object/object.hpp"

#include <cstdint>

namespace kestrel {

// The value of `tree` with the value of every label put in; a label that is not
// defined counts 0 (callers check first).
std::int32_t value_with_labels(const expression& tree, const object& obj);

// Open while a label of the tree is not defined. Otherwise the labels count as used and
// the value is settled: a constant when the position labels cancel out, an address of
// the one segment left over, or refused (reported) when it is neither.
settled_value settle_expression(object& obj, const expression_reference& ref);

// Records `tree` as an expression reference of type `type` at the current position.
void add_expression_reference(object& obj, ref_type type, const expr_ptr& tree);

} // namespace kestrel
