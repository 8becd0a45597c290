// STUB: to be implemented
#include "assembler/formats/raw_writer.hpp"
namespace kestrel {
void write_raw(const object&, std::FILE*) {}
}
