// STUB: to be implemented
#include "assembler/statements/statement_parser.hpp"
namespace kestrel {
void assemble_statement(statement_cursor&, object&) {}
}
