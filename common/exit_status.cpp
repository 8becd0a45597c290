/*
 * Warnings leave the status at 0; one counted error makes it 1.
 */
#include "common/exit_status.hpp"

#include "common/diagnostics.hpp"

namespace kestrel {

int finished_status(const diagnostics& diag)
{
    return diag.error_count > 0 ? STATUS_ERRORS : STATUS_SUCCESS;
}

} // namespace kestrel
