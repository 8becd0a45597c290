/*
 * Tells whether a warning is enabled, by exact name in the settings' set.
 */
#include "assembler/context/run_settings.hpp"

namespace kestrel {

bool warning_enabled(const run_settings& settings, std::string_view name)
{
    return settings.enabled_warnings.find(std::string(name)) != settings.enabled_warnings.end();
}

} // namespace kestrel
