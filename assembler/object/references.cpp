// STUB: to be implemented
#include "assembler/object/references.hpp"
namespace kestrel {
void add_reference(object&, ref_type, std::string, std::int32_t) {}
void resolve_references(object&, std::uint32_t) {}
void finish_pass(object&) {}
bool needs_another_pass(const object&) { return false; }
bool has_jump_mark(const object&) { return false; }
}
