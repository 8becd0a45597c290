// STUB: to be implemented
#include "assembler/formats/ips_writer.hpp"
namespace kestrel {
void write_ips(const object&, std::FILE*) {}
}
