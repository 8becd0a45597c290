#include "linker/link_command_line.hpp"

#include "common/command_line_inputs.hpp"

#include <getopt.h>

#include <array>
#include <cstring>

namespace kestrel::linker {

namespace {

constexpr const char* short_options = "hVo:";

// Long-only options have codes above every character.
enum long_only_option : int { MAP_OPTION = 256, DEBUG_SYMBOLS_OPTION };

const std::array<option, 5> own_long_options{{
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"output", required_argument, nullptr, 'o'},
    {"map", required_argument, nullptr, MAP_OPTION},
    {"debug-symbols", required_argument, nullptr, DEBUG_SYMBOLS_OPTION},
}};

// The options above, then the cartridge options, then the end mark.
std::vector<option> all_long_options()
{
    std::vector<option> options(own_long_options.begin(), own_long_options.end());
    for (const rom_option_row& row : rom_option_rows)
        options.push_back({row.name, row.has_arg, nullptr, row.code});
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}


// "-" keeps the current output; any other name lets go of an earlier file and opens this
// one. A name that is also an input is refused, as a slip that would lose that input.
bool select_output(diagnostics& diag, output_file& output, const char* name, const std::vector<std::string>& inputs)
{
    if (std::strcmp(name, "-") != 0 && is_one_of_the_inputs(name, inputs)) {
        report_error(diag, "Error: Output file '%s' is also an input file\n", name);
        return false;
    }
    return open_output(output, name, diag);
}

// The base ROM is an input too: no output of the run may replace it.
bool base_kept(const link_command_line& cl, diagnostics& diag)
{
    const std::string& base = cl.rom.base_name;
    for (const std::string* name : {&cl.output.name, &cl.map_name, &cl.debug_symbols_name}) {
        if (!name->empty() && *name != "-" && names_one_file(*name, base)) {
            report_error(diag, "Error: Output file '%s' is also an input file\n", name->c_str());
            return false;
        }
    }
    return true;
}

// The image is never written over an input or the base ROM, nor over another output:
// the patch when it is written, else the map and the symbol file, which come after it.
bool image_apart(const link_command_line& cl, std::vector<std::string> read, diagnostics& diag)
{
    const std::string& image = cl.rom.image_name;
    if (!cl.rom.base_name.empty())
        read.push_back(cl.rom.base_name);
    if (!accept_side_file_name(image.c_str(), read, diag))
        return false;
    if (cl.output_named) {
        const std::array<const std::string*, 3> written{&image, &cl.map_name, &cl.debug_symbols_name};
        return side_files_apart(written, cl.output.name, diag);
    }
    const std::array<const std::string*, 2> after_it{&cl.map_name, &cl.debug_symbols_name};
    return side_files_apart(after_it, image == "-" ? std::string() : image, diag);
}

} // namespace

link_parse_outcome parse_link_command_line(int argc, char** argv, diagnostics& diag, link_command_line& cl)
{
    const std::vector<option> long_options = all_long_options();
    const std::vector<std::string> inputs = scan_operands(argc, argv, short_options, long_options.data());
    optind = 0;
    opterr = 1;
    for (;;) {
        const int c = getopt_long(argc, argv, short_options, long_options.data(), nullptr);
        if (c == -1)
            break;
        switch (c) {
        case 'h': return link_parse_outcome::help;
        case 'V': return link_parse_outcome::version;
        case 'o':
            if (!select_output(diag, cl.output, optarg, inputs))
                return link_parse_outcome::failed_at_once;
            cl.output_named = true;
            break;
        case MAP_OPTION:
        case DEBUG_SYMBOLS_OPTION:
            if (!accept_side_file_name(optarg, inputs, diag))
                return link_parse_outcome::failed;
            (c == MAP_OPTION ? cl.map_name : cl.debug_symbols_name) = optarg;
            break;
        default:
            // Unknown ones: getopt_long has said why, and the run goes on.
            if (c >= ROM_MAPPING_OPTION && c <= FREE_HEADER_OPTION && !apply_rom_option(cl.rom, c, optarg, diag))
                return link_parse_outcome::failed;
            break;
        }
    }
    cl.inputs = input_names(optind, argc, argv, &diag);
    if (cl.inputs.empty()) {
        report_error(diag, "Error: Link what? See %s --help\n", argv[0]);
        return link_parse_outcome::failed;
    }
    // The map and the symbol file are written after the patch: one that names the patch
    // or the other would replace it. (With an image and no -o there is no patch; the
    // image takes its place.)
    const std::array<const std::string*, 2> side_files{&cl.map_name, &cl.debug_symbols_name};
    const bool patch_written = cl.rom.image_name.empty() || cl.output_named;
    if ((patch_written && !side_files_apart(side_files, cl.output.name, diag)) || !finish_rom_settings(cl.rom, diag) ||
        (!cl.rom.base_name.empty() && !base_kept(cl, diag)) ||
        (!cl.rom.image_name.empty() && !image_apart(cl, cl.inputs, diag)))
        return link_parse_outcome::failed;
    return link_parse_outcome::link;
}

} // namespace kestrel::linker
