/*
 * Loads one named input whole into memory, picks its format from the first bytes and hands the
 * buffer to the matching reader. A patch goes straight to read_ips, which adds its blocks to the
 * linker. An object is parsed first, then the link request read from it goes to add_module with
 * it. A failed step reports through the linker's diagnostics and ends that input.
 */
#include "linker/input_file.hpp"

#include "common/ips_format.hpp"
#include "common/o65_format.hpp"
#include "linker/file_bytes.hpp"
#include "linker/ips_reader.hpp"
#include "linker/link_request.hpp"
#include "linker/o65_reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace kestrel::linker {

namespace {

constexpr std::size_t O65_MARKER_AND_MAGIC = 5; // $01 $00 "o65"

template <typename Prefix>
bool starts_with(const std::vector<std::uint8_t>& bytes, const Prefix& prefix, std::size_t length)
{
    // The size test comes first, so a file shorter than the prefix is never compared past its end.
    return bytes.size() >= length && std::equal(prefix.begin(), prefix.begin() + length, bytes.begin());
}

// The whole file, or false after reporting why it cannot be had.
bool read_input_bytes(diagnostics& diag, const std::string& name, std::vector<std::uint8_t>& bytes)
{
    const int file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        report_system_error(diag, severity::error, name.c_str());
        return false;
    }
    const file_read_result result = read_whole_file(file, bytes);
    // Reported before the close, which could overwrite the errno left by the failed read.
    if (result == file_read_result::failed)
        report_system_error(diag, severity::error, name.c_str());
    ::close(file);
    if (result == file_read_result::too_large)
        report_error(diag, "Error: %s: larger than %u MiB, more than any O65 object or IPS patch holds\n",
                     name.c_str(), MAX_INPUT_MIB);
    return result == file_read_result::complete;
}

} // namespace

input_kind kind_of_input(const std::vector<std::uint8_t>& bytes)
{
    if (starts_with(bytes, IPS_HEADER, IPS_HEADER.size()))
        return input_kind::ips_patch;
    if (starts_with(bytes, o65::FILE_START, O65_MARKER_AND_MAGIC))
        return input_kind::o65_object;
    // An empty file ends up here too: it reads as complete but matches neither prefix.
    return input_kind::foreign;
}

void read_input(o65_linker& linker, const std::string& name)
{
    std::vector<std::uint8_t> bytes;
    if (!read_input_bytes(linker.diag, name, bytes))
        return;
    switch (kind_of_input(bytes)) {
    case input_kind::ips_patch:
        read_ips(linker, bytes, name);
        return;
    case input_kind::o65_object: {
        o65_object obj;
        if (!read_o65(obj, bytes, linker.diag, name))
            return;
        const link_request request = read_link_request(obj, name, linker.diag);
        add_module(linker, obj, name, request.kind, request.value);
        return;
    }
    case input_kind::foreign:
        report_error(linker.diag, "Error: %s: not an O65 object or IPS patch\n", name.c_str());
        return;
    }
}

} // namespace kestrel::linker
