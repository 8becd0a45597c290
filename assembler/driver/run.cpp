// STUB: to be implemented
#include "assembler/driver/run.hpp"
namespace kestrel {
int run_kestrel(int, char**) { return 0; }
}
