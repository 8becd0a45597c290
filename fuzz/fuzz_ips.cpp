// IPS reader on arbitrary bytes after the "PATCH" header, building fixed modules, then
// fixing them at their addresses and writing the linked patch.
#include "linker/ips_output.hpp"
#include "linker/ips_reader.hpp"
#include "linker/placement.hpp"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kestrel;
    using namespace kestrel::linker;
    std::FILE* sink = std::fopen("/dev/null", "w");
    diagnostics diag;
    diag.stream = sink;
    std::vector<std::uint8_t> file{'P', 'A', 'T', 'C', 'H'};
    file.insert(file.end(), data, data + size);
    o65_linker linker(diag);
    read_ips(linker, file, "fuzz.ips");
    free_space_map space(diag);
    fill_initial_free_space(space);
    place_modules(space, linker);
    link_modules(linker);
    (void)linked_patch(linker, space.mapping);
    std::fclose(sink);
    return 0;
}
