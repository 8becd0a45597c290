// What the value of an expression counts from, judged by the labels in it. Position
// labels move with their segment when a linker places it; constants (numbers, and names
// assigned a constant) never move. An expression in which every segment's labels cancel
// out is a constant too: `end - start` is a length wherever the segment goes.
#pragma once

#include "assembler/expr/expression.hpp"
#include "common/o65_format.hpp"

#include <optional>

namespace kestrel {

struct object;

// segment_id::absolute when the position labels cancel out; the segment whose labels
// are left over exactly once (`entry + 3`, `end - start + table`); nothing otherwise: a
// label not defined yet, a position label under an operator other than +, - and ~, or
// a remainder that is no one segment's address (`a + b`, `-a`, labels of two segments).
std::optional<segment_id> value_base(const expression& tree, const object& obj);

} // namespace kestrel
