/*
 * Turns parsed options into fields of ctx.settings.features and then checks those fields against
 * each other. is_feature_option picks out the codes handled here, and apply_feature_option checks
 * one argument and stores it only if it is accepted. check_feature_outputs reads the stored
 * settings, so it must run after the last option has been applied. A false return from either
 * means the run is to stop.
 */
#include "assembler/driver/feature_options.hpp"

#include "assembler/context/assembler_context.hpp"
#include "common/command_line_inputs.hpp"
#include "common/output_file.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace kestrel {

namespace {

bool is_name_start(char c)
{
    // Plain ASCII ranges keep the answer independent of the locale and defined for negative char
    // values, which isalpha does not promise.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_name_char(char c)
{
    return is_name_start(c) || (c >= '0' && c <= '9');
}

// NAME, NAME=VALUE or NAME(PARAMETERS)=VALUE, the forms gcc's -D takes; the name must be
// an identifier, so the argument can never read as an option of the preprocessor.
bool is_macro_definition(std::string_view text)
{
    // The emptiness test has to come first, since an empty view has no text[0] to read.
    if (text.empty() || !is_name_start(text[0]))
        return false;
    std::size_t i = 1;
    while (i < text.size() && is_name_char(text[i]))
        ++i;
    // Only the character that stopped the scan is judged: FOO_1=2 stops at index 5 on '=' and
    // passes, FOO-1 stops on '-' and is refused. What follows '=' or '(' is not examined.
    return i == text.size() || text[i] == '=' || text[i] == '(';
}

// A side file named by one of the options; refused when it would overwrite an input.
bool set_side_file(assembler_context& ctx, std::string& setting, const char* name,
                   const std::vector<std::string>& inputs)
{
    if (!accept_side_file_name(name, inputs, ctx.diag))
        return false;
    // Assigned only after acceptance, so a refused name leaves the setting as it was; a repeated
    // option replaces the earlier name.
    setting = name;
    return true;
}

} // namespace

bool is_feature_option(int code)
{
    // The range test relies on the enumerators running from 300 to 306 without other codes between
    // them. A new option placed after ROM_MAPPING_OPTION would not be recognised until this bound
    // moves; DEFINE_OPTION is a character, so it is tested by itself.
    return code == DEFINE_OPTION || (code >= LOCATIONS_OPTION && code <= ROM_MAPPING_OPTION);
}

bool apply_feature_option(assembler_context& ctx, int code, const char* argument,
                          const std::vector<std::string>& inputs)
{
    feature_settings& features = ctx.settings.features;
    switch (code) {
    case LOCATIONS_OPTION: features.locations = true; return true;
    case TRACK_WIDTHS_OPTION: features.track_widths = true; return true;
    case INCLUDE_DIR_OPTION:
        if (*argument == '\0') {
            report_error(ctx.diag, "Error: Empty directory name for --include-dir\n");
            return false;
        }
        // Directories, like macro definitions, accumulate in command-line order, whereas a side
        // file or mapping keeps only its last value.
        features.include_dirs.emplace_back(argument);
        return true;
    case DEFINE_OPTION:
        if (!is_macro_definition(argument)) {
            report_error(ctx.diag, "Error: Invalid macro definition -D%s (NAME or NAME=VALUE)\n", argument);
            return false;
        }
        features.defines.emplace_back(argument);
        return true;
    case MAKE_DEPS_OPTION: return set_side_file(ctx, features.make_deps_name, argument, inputs);
    case LISTING_OPTION: return set_side_file(ctx, features.listing_name, argument, inputs);
    case DEBUG_SYMBOLS_OPTION: return set_side_file(ctx, features.debug_symbols_name, argument, inputs);
    case ROM_MAPPING_OPTION:
        if (const std::optional<rom_mapping> mapping = rom_mapping_named(argument)) {
            features.mapping = *mapping;
            return true;
        }
        report_error(ctx.diag, "Error: Unknown ROM mapping '%s' (hirom or lorom)\n", argument);
        return false;
    // A code that is not a feature option changes nothing and is no failure.
    default: return true;
    }
}

bool check_feature_outputs(assembler_context& ctx, const output_file& output)
{
    const feature_settings& features = ctx.settings.features;
    const std::array<const std::string*, 3> side_files{&features.make_deps_name, &features.listing_name,
                                                       &features.debug_symbols_name};
    if (!side_files_apart(side_files, output.name, ctx.diag))
        return false;
    // The output's name becomes the target of the dependency rule, so an empty name leaves nothing
    // to write there.
    if (!features.make_deps_name.empty() && output.name.empty()) {
        report_error(ctx.diag, "Error: --make-deps needs an output file (-o <file>) to name as its target\n");
        return false;
    }
    // A preprocess-only run passes this check whatever its format.
    if (!features.debug_symbols_name.empty() && !ctx.settings.preprocess_only &&
        ctx.settings.format == output_format::o65) {
        report_error(ctx.diag, "Error: --debug-symbols needs an absolute output (-f raw or -f ips); "
                               "for O65 objects, kestrel-link --debug-symbols writes the linked addresses\n");
        return false;
    }
    return true;
}

} // namespace kestrel
