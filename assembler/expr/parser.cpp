// STUB: to be implemented
#include "assembler/expr/parser.hpp"
namespace kestrel {
std::string read_token(statement_cursor&) { return {}; }
node_ptr parse_expression(statement_cursor&, generated_labels&, unsigned, char) { return {}; }
bool parse_operand(statement_cursor&, operand&, generated_labels&) { return false; }
}
