// STUB: to be implemented
#include "assembler/object/symbol_dump.hpp"
namespace kestrel {
void dump_symbols(const object&) {}
}
