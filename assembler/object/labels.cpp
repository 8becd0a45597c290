// STUB: to be implemented
#include "assembler/object/labels.hpp"
namespace kestrel {
void open_scope(object&) {}
void close_scope(object&) {}
void define_label(object&, std::string, std::uint32_t) {}
void define_label_here(object&, std::string) {}
label_lookup find_label(const object&, std::string_view) { return {}; }
void forget_label(object&, const std::string&) {}
}
