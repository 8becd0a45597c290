/*
 * Turns one -W argument into changes to the set of enabled warnings. Two functions call each
 * other: each strips a leading "no-" and hands the rest to the opposite one, while "all" or an
 * empty text makes a function call itself for the single classes. An unknown name is reported and
 * leaves the set unchanged.
 */
#include "assembler/driver/warning_options.hpp"

#include <algorithm>
#include <string>

namespace kestrel {

namespace {

constexpr std::string_view NEGATION = "no-";

bool known_warning(std::string_view name)
{
    return std::binary_search(warning_names.begin(), warning_names.end(), name);
}

bool in_all(std::string_view name)
{
    return std::find(warnings_outside_all.begin(), warnings_outside_all.end(), name) == warnings_outside_all.end();
}

bool starts_with_negation(std::string_view text)
{
    return text.substr(0, NEGATION.size()) == NEGATION;
}

void disable_warning(run_settings& settings, diagnostics& diag, std::string_view option);

void enable_warning(run_settings& settings, diagnostics& diag, std::string_view option)
{
    // For "no-no-jumps" this passes on "no-jumps", disable_warning passes "jumps" back, and the
    // class is enabled.
    if (starts_with_negation(option)) {
        disable_warning(settings, diag, option.substr(NEGATION.size()));
    } else if (option == "all" || option.empty()) {
        for (std::string_view name : warning_names)
            if (in_all(name))
                enable_warning(settings, diag, name);
    } else if (known_warning(option)) {
        settings.enabled_warnings.insert(std::string(option));
    } else {
        const std::string text(option);
        report_error(diag, "Error: Invalid warning option -W%s\n", text.c_str());
    }
}

void disable_warning(run_settings& settings, diagnostics& diag, std::string_view option)
{
    if (starts_with_negation(option)) {
        enable_warning(settings, diag, option.substr(NEGATION.size()));
    } else if (option == "all" || option.empty()) {
        // "undefined" is passed over here too, so if it was enabled by name it survives a later
        // "no-all".
        for (std::string_view name : warning_names)
            if (in_all(name))
                disable_warning(settings, diag, name);
    } else if (known_warning(option)) {
        settings.enabled_warnings.erase(std::string(option));
    } else {
        const std::string text(option);
        report_error(diag, "Error: Invalid warning option -Wno-%s\n", text.c_str());
    }
}

} // namespace

// known_warning uses a binary search, which would miss names in an unsorted table.
static_assert(std::is_sorted(warning_names.begin(), warning_names.end()));

void apply_warning_option(run_settings& settings, diagnostics& diag, std::string_view option)
{
    enable_warning(settings, diag, option);
}

} // namespace kestrel
