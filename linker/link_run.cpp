#include "linker/link_run.hpp"

#include "common/diagnostics.hpp"
#include "common/ips_format.hpp"
#include "linker/debug_symbols.hpp"
#include "linker/file_bytes.hpp"
#include "linker/ips_output.hpp"
#include "linker/ips_reader.hpp"
#include "linker/link_command_line.hpp"
#include "linker/link_map.hpp"
#include "linker/link_request.hpp"
#include "linker/o65_reader.hpp"
#include "linker/placement.hpp"

#include <algorithm>
#include <cstdio>

namespace kestrel::linker {

namespace {

constexpr int status_failed = 255;

bool is_ips_patch(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= IPS_HEADER.size() && std::equal(IPS_HEADER.begin(), IPS_HEADER.end(), bytes.begin());
}

// Reads one input into the linker: an IPS patch as fixed blocks, anything else as O65.
void read_input(o65_linker& linker, const std::string& name)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) {
        report_system_error(linker.diag, severity::error, name.c_str());
        return;
    }
    std::vector<std::uint8_t> bytes;
    const bool complete = read_whole_file(file, bytes);
    if (!complete)
        report_system_error(linker.diag, severity::error, name.c_str());
    std::fclose(file);
    if (!complete)
        return;
    if (is_ips_patch(bytes)) {
        read_ips(linker, bytes, name);
        return;
    }
    o65_object obj;
    read_o65(obj, bytes, linker.diag, name);
    const link_request request = read_link_request(obj, name, linker.diag);
    add_module(linker, obj, name, request.kind, request.value);
}

void discard_output(link_output& output)
{
    if (output.file)
        std::fclose(output.file);
    output.file = nullptr;
    if (!output.opened_name.empty())
        std::remove(output.opened_name.c_str());
}

// Writes the patch and closes a named output; a failed write or close is reported.
bool write_output(diagnostics& diag, link_output& output, const std::vector<std::uint8_t>& patch)
{
    std::FILE* out = output.file ? output.file : stdout;
    const char* shown = output.file ? output.opened_name.c_str() : "standard output";
    bool ok = std::fwrite(patch.data(), 1, patch.size(), out) == patch.size();
    ok = std::fflush(out) == 0 && ok;
    if (output.file)
        ok = std::fclose(output.file) == 0 && ok;
    output.file = nullptr;
    if (!ok)
        report_system_error(diag, severity::error, shown);
    return ok;
}

// A side file of the link (map, label file); a failure to write it is reported.
void write_text_file(diagnostics& diag, const std::string& name, const std::string& text)
{
    std::FILE* file = std::fopen(name.c_str(), "w");
    bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file)
        ok = std::fclose(file) == 0 && ok;
    if (!ok)
        report_system_error(diag, severity::error, name.c_str());
}

} // namespace

int run_linker(int argc, char** argv, std::FILE* messages)
{
    diagnostics diag;
    diag.stream = messages;
    link_command_line cl;
    switch (parse_link_command_line(argc, argv, diag, cl)) {
    case link_parse_outcome::finished: return 0;
    case link_parse_outcome::failed: discard_output(cl.output); return status_failed;
    case link_parse_outcome::link: break;
    }

    o65_linker linker(diag);
    free_space_map space(diag);
    fill_initial_free_space(space);
    for (const std::string& name : cl.inputs)
        read_input(linker, name);
    place_modules(space, linker);
    link_modules(linker);
    write_output(diag, cl.output, linked_patch(linker));
    if (!cl.map_name.empty())
        write_text_file(diag, cl.map_name, link_map_text(linker, space));
    if (!cl.debug_symbols_name.empty())
        write_text_file(diag, cl.debug_symbols_name, debug_symbols_text(linker));
    return diag.error_count > 0 ? 1 : 0;
}

} // namespace kestrel::linker
