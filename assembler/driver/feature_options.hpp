// The options that add behaviour to a run (places in messages, include directories and
// macro definitions, a dependency file, a listing, a debugger symbol file, width
// tracking, the cartridge mapping of IPS output), and the checks that their side files
// need once every option is read.
#pragma once

#include <string>
#include <vector>

namespace kestrel {

struct assembler_context;
struct output_file;

// getopt_long codes of the long-only options; above every character and the other codes.
enum feature_option : int {
    LOCATIONS_OPTION = 300,
    INCLUDE_DIR_OPTION,
    MAKE_DEPS_OPTION,
    TRACK_WIDTHS_OPTION,
    LISTING_OPTION,
    DEBUG_SYMBOLS_OPTION,
    ROM_MAPPING_OPTION,
    DEFINE_OPTION = 'D',
};

// True for the codes above; apply_feature_option handles exactly those.
bool is_feature_option(int code);

// Applies one of these options; false when its argument is refused (the reason has been
// reported) and the run is to end with failure.
bool apply_feature_option(assembler_context& ctx, int code, const char* argument,
                          const std::vector<std::string>& inputs);

// The checks that need the whole command line: a side file that is also the output or
// another side file, --make-deps without an output file, --debug-symbols for an O65
// object. False when the run is to end with failure (reported).
bool check_feature_outputs(assembler_context& ctx, const output_file& output);

} // namespace kestrel
