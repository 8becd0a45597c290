/*
 * Runs one link from command line to exit status. The inputs become modules in one linker,
 * placement gives them addresses out of the free space, the link step fills in their references,
 * and only then are the outputs written: patch, image, map, symbol file. All steps share one
 * diagnostics object, from which the final status is taken.
 */
#include "linker/link_run.hpp"

#include "common/diagnostics.hpp"
#include "common/exit_status.hpp"
#include "common/output_file.hpp"
#include "common/whole_output.hpp"
#include "linker/debug_symbols.hpp"
#include "linker/input_file.hpp"
#include "linker/ips_output.hpp"
#include "linker/link_command_line.hpp"
#include "linker/link_map.hpp"
#include "linker/link_texts.hpp"
#include "linker/placement.hpp"
#include "linker/rom_image.hpp"

#include <cstdio>

namespace kestrel::linker {

namespace {

int print_text(diagnostics& diag, link_command_line& cl, link_parse_outcome outcome, const char* program_name)
{
    if (!print_to_standard_output(cl.output, outcome == link_parse_outcome::help ? print_link_help : print_link_version,
                                  program_name, diag))
        return STATUS_FAILED;
    return finished_status(diag);
}

} // namespace

int run_linker(int argc, char** argv, std::FILE* messages)
{
    diagnostics diag;
    diag.stream = messages;
    link_command_line cl;
    const link_parse_outcome outcome = parse_link_command_line(argc, argv, diag, cl);
    switch (outcome) {
    case link_parse_outcome::link: break;
    case link_parse_outcome::help:
    case link_parse_outcome::version: return print_text(diag, cl, outcome, argv[0]);
    // Nothing has been linked yet, so both failures end the run here; they differ in how the
    // output is let go of.
    case link_parse_outcome::failed: discard_output(cl.output); return STATUS_FAILED;
    case link_parse_outcome::failed_at_once: abandon_output(cl.output); return STATUS_FAILED;
    }
    // With an image and no -o, the image is the whole output.
    const bool image_wanted = !cl.rom.image_name.empty();
    const bool patch_wanted = !image_wanted || cl.output_named;
    if (patch_wanted && !output_usable(cl.output, diag))
        return STATUS_FAILED;
    output_file image;
    starting_image start;
    // The image is opened and its starting contents prepared before any input is read; if either
    // fails, both outputs are discarded.
    if (image_wanted &&
        (!open_output(image, cl.rom.image_name.c_str(), diag) || !prepare_starting_image(cl.rom, start, diag))) {
        discard_output(image);
        discard_output(cl.output);
        return STATUS_FAILED;
    }

    o65_linker linker(diag);
    free_space_map space(diag, cl.rom.mapping);
    // Has to come before placement, which takes its addresses from this space.
    fill_free_space(space, cl.rom, start);
    expect_modules(linker, cl.inputs.size()); // one module per object; patches may add more
    for (const std::string& name : cl.inputs)
        read_input(linker, name);
    // Placement comes first because link_modules resolves labels only of modules that have an
    // address, and refuses a second call.
    place_modules(space, linker);
    link_modules(linker);
    if (patch_wanted) {
        // Taken after the link step, which patches the modules' bytes in place.
        const std::vector<std::uint8_t> patch = linked_patch(linker, cl.rom.mapping);
        write_whole_output(cl.output, patch.data(), patch.size(), diag);
    }
    if (image_wanted) {
        // The starting image is moved from here, so this has to be its last use.
        const std::vector<std::uint8_t> bytes = rom_image_bytes(linker, cl.rom, std::move(start), diag);
        write_whole_output(image, bytes.data(), bytes.size(), diag);
    }
    if (!cl.map_name.empty())
        write_named_output(cl.map_name, link_map_text(linker, space), diag);
    if (!cl.debug_symbols_name.empty())
        write_named_output(cl.debug_symbols_name, debug_symbols_text(linker), diag);
    return finished_status(diag);
}

} // namespace kestrel::linker
