/*
 * Installs a new-handler, so a failed operator new prints its message without allocating and ends
 * the run instead of throwing std::bad_alloc.
 */
#include "common/out_of_memory.hpp"

#include "common/diagnostics.hpp"
#include "common/exit_status.hpp"
#include "common/run_cleanup.hpp"

#include <new>

namespace kestrel {

namespace {

[[noreturn]] void on_out_of_memory()
{
    report_fatal("Error: out of memory\n");
    end_run_now(STATUS_FAILED);
}

} // namespace

void end_run_when_out_of_memory()
{
    std::set_new_handler(on_out_of_memory);
}

} // namespace kestrel
