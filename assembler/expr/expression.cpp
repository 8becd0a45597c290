// STUB: to be implemented
#include "assembler/expr/expression.hpp"
#include "assembler/expr/operand.hpp"
namespace kestrel {
void expression::optimize(node_ptr&) {}
std::string expr_number::dump() const { return {}; }
bool expr_unary::is_const() const { return false; }
void expr_unary::optimize(node_ptr&) {}
std::int32_t expr_negate::get_const() const { return 0; }
std::string expr_negate::dump() const { return {}; }
void expr_negate::optimize(node_ptr&) {}
std::int32_t expr_bitnot::get_const() const { return 0; }
std::string expr_bitnot::dump() const { return {}; }
void expr_bitnot::optimize(node_ptr&) {}
bool expr_binary::is_const() const { return false; }
void expr_binary::optimize(node_ptr&) {}
#define STUB_BINARY(c) std::int32_t c::get_const() const { return 0; } std::string c::dump() const { return {}; }
STUB_BINARY(expr_bitor) STUB_BINARY(expr_bitand) STUB_BINARY(expr_bitxor) STUB_BINARY(expr_mul)
STUB_BINARY(expr_div) STUB_BINARY(expr_shl) STUB_BINARY(expr_shr)
sum_group::sum_group(node_ptr, node_ptr, bool) {}
bool sum_group::is_const() const { return false; }
std::int32_t sum_group::get_const() const { return 0; }
std::string sum_group::dump() const { return {}; }
void sum_group::optimize(node_ptr&) {}
std::string operand_text(const operand&) { return {}; }
}
