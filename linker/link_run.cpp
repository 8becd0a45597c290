#include "linker/link_run.hpp"

namespace kestrel::linker {

int run_linker(int, char**)
{
    return 0;
}

} // namespace kestrel::linker
