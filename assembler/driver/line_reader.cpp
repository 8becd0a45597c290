// STUB: to be implemented
#include "assembler/driver/line_reader.hpp"
namespace kestrel {
void read_source(std::FILE*, object&) {}
void split_statements(std::string_view, object&) {}
}
