// STUB: to be implemented
#include "assembler/expr/resolution.hpp"
namespace kestrel {
std::set<std::string> collect_labels(const expression&) { return {}; }
void substitute_label(node_ptr&, const std::string&, std::int32_t) {}
void substitute_label(expr_ptr&, const std::string&, std::int32_t) {}
std::int32_t evaluate_operand(operand&, object&) { return 0; }
}
