// STUB: to be implemented
#include "assembler/driver/preprocess.hpp"
namespace kestrel {
void preprocess_source(assembler_context&, std::FILE*, std::FILE*) {}
void assemble_source(std::FILE*, object&) {}
}
