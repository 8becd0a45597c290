// STUB: to be implemented
#include "assembler/formats/o65_writer.hpp"
namespace kestrel {
void write_o65(const object&, std::FILE*) {}
}
