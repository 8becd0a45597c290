/*
 * Turns the arguments into run settings, an opened output and a list of inputs. The operands are
 * scanned once before any option is acted on, then getopt_long hands over the options one by one,
 * and each takes effect as it is met. Small tables translate the words given for the format and
 * the submethod; options not handled here go to the feature options. The outcome tells the caller
 * whether to go on, print a text or end, and what becomes of the output file.
 */
#include "assembler/driver/command_line.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/feature_options.hpp"
#include "assembler/driver/warning_options.hpp"
#include "common/command_line_inputs.hpp"

#include <array>
#include <cstring>
#include <getopt.h>
#include <string_view>

namespace kestrel {

namespace {

// Lies above every character code, so this long-only option cannot be mistaken for a short letter
// in the switch.
constexpr int SUBMETHOD_OPTION = 256;

// A colon after a letter means that the option takes an argument, which getopt_long leaves in
// `optarg`.
constexpr const char* short_options = "hVo:EcJf:IW:D:q";

// No new name may share its first letter with an older one (nor start with "out"), so
// that every prefix that picked one option before still picks it.
constexpr std::array<option, 20> long_options{{
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"output", required_argument, nullptr, 'o'},
    {"preprocess", no_argument, nullptr, 'E'},
    {"compile", no_argument, nullptr, 'c'},
    {"jumps", no_argument, nullptr, 'J'},
    {"submethod", required_argument, nullptr, SUBMETHOD_OPTION},
    {"outformat", required_argument, nullptr, 'f'},
    {"out_ips", no_argument, nullptr, 'I'},
    {"warn", required_argument, nullptr, 'W'},
    {"locations", no_argument, nullptr, LOCATIONS_OPTION},
    {"include-dir", required_argument, nullptr, INCLUDE_DIR_OPTION},
    {"define", required_argument, nullptr, DEFINE_OPTION},
    {"make-deps", required_argument, nullptr, MAKE_DEPS_OPTION},
    {"track-widths", no_argument, nullptr, TRACK_WIDTHS_OPTION},
    {"listing", required_argument, nullptr, LISTING_OPTION},
    {"debug-symbols", required_argument, nullptr, DEBUG_SYMBOLS_OPTION},
    {"quiet", no_argument, nullptr, 'q'},
    {"rom-mapping", required_argument, nullptr, ROM_MAPPING_OPTION},
    {nullptr, 0, nullptr, 0},
}};

struct format_name {
    std::string_view name;
    output_format format;
};

constexpr std::array<format_name, 3> format_names{{
    {"ips", output_format::ips},
    {"o65", output_format::o65},
    {"raw", output_format::raw},
}};

constexpr const char* THREAD_WARNING = "Warning: Thread support not built in, using forks instead\n";
constexpr const char* FORK_WARNING = "Warning: Fork support not built in, using tempfiles instead\n";

// Every accepted --submethod value with the warnings it prints (none, one or both).
struct submethod_row {
    std::string_view name;
    const char* first;
    const char* second;
};

// Matched by whole name, so "threads" prints the thread warning and then the fork warning, while
// "temp" prints nothing.
constexpr std::array<submethod_row, 8> submethods{{
    {"temp", nullptr, nullptr},
    {"temps", nullptr, nullptr},
    {"thread", THREAD_WARNING, FORK_WARNING},
    {"threads", THREAD_WARNING, FORK_WARNING},
    {"pipe", FORK_WARNING, nullptr},
    {"pipes", FORK_WARNING, nullptr},
    {"fork", FORK_WARNING, nullptr},
    {"forks", FORK_WARNING, nullptr},
}};

// An unknown name is reported but does not stop the parsing: the format chosen before it stays,
// and later options are still read.
void select_format(assembler_context& ctx, const char* name)
{
    for (const auto& row : format_names) {
        if (row.name == name) {
            ctx.settings.format = row.format;
            return;
        }
    }
    report_error(ctx.diag, "Error: Unknown output format `%s'\n", name);
}

// Only checks the value and prints its warnings; the choice is not stored in the settings. False
// means that the name is in no row, and the caller then ends the parse.
bool select_submethod(assembler_context& ctx, const char* name)
{
    for (const auto& row : submethods) {
        if (row.name != name)
            continue;
        if (row.first)
            report_warning(ctx.diag, "%s", row.first);
        if (row.second)
            report_warning(ctx.diag, "%s", row.second);
        return true;
    }
    report_error(ctx.diag, "Error: --method requires 'pipe', 'thread' or 'temp'\n");
    return false;
}

// "-" keeps the current output; any other name replaces it, leaving the earlier file on disk.
// A name that is also an input is refused: the output would replace the source.
bool select_output(assembler_context& ctx, output_file& output, const char* name,
                   const std::vector<std::string>& inputs)
{
    // "-" skips the comparison with the inputs because it names no file that could be overwritten.
    if (std::strcmp(name, "-") != 0 && is_one_of_the_inputs(name, inputs)) {
        report_error(ctx.diag, "Error: Output file '%s' is also an input file\n", name);
        return false;
    }
    return open_output(output, name, ctx.diag);
}

} // namespace

parse_outcome parse_command_line(int argc, char** argv, assembler_context& ctx, command_line& cl)
{
    // Collected ahead of the loop so that -o can be checked against inputs that stand after it, as
    // in "-o a.s a.s".
    const std::vector<std::string> inputs = scan_operands(argc, argv, short_options, long_options.data());
    optind = 0; // a full restart of the parser, so a run can follow another in one process
    opterr = 1;
    run_settings& settings = ctx.settings;
    for (;;) {
        const int c = getopt_long(argc, argv, short_options, long_options.data(), nullptr);
        if (c == -1)
            break;
        switch (c) {
        // Help and version end the parse on the spot: later options are not looked at, but the
        // effects of earlier ones, such as an output opened by -o, remain.
        case 'h': return parse_outcome::help;
        case 'V': return parse_outcome::version;
        case 'o':
            // A refused or unopenable output must not lead to a removal, since the name may be
            // that of a source; hence the outcome that leaves files alone.
            if (!select_output(ctx, cl.output, optarg, inputs))
                return parse_outcome::failed_at_once;
            break;
        case 'E': settings.preprocess_only = true; break;
        case 'c': break;
        case 'J': settings.fix_jumps = true; break;
        case SUBMETHOD_OPTION:
            if (!select_submethod(ctx, optarg))
                return parse_outcome::failed_at_once;
            break;
        case 'f': select_format(ctx, optarg); break;
        // Writes the same field as -f, so the last of the two on the command line wins.
        case 'I': settings.format = output_format::ips; break;
        case 'W': apply_warning_option(settings, ctx.diag, optarg); break;
        case 'q': settings.features.quiet = true; break;
        default:
            // Reached by feature options and by getopt_long's own error value. The test separates
            // them, so that only real options are applied.
            if (!is_feature_option(c))
                return parse_outcome::failed; // getopt_long has printed why
            if (!apply_feature_option(ctx, c, optarg, inputs))
                return parse_outcome::failed;
            break;
        }
    }
    // getopt_long has moved the operands behind the options by now, so they start at `optind`.
    // This has to come after the loop.
    cl.inputs = input_names(optind, argc, argv, &ctx.diag);
    if (cl.inputs.empty()) {
        report_error(ctx.diag, "Error: Assemble what? See %s --help\n", argv[0]);
        return parse_outcome::failed;
    }
    return parse_outcome::assemble;
}

} // namespace kestrel
