// O65 reader on arbitrary bytes, followed by moving every segment and defining every
// undefined name, the operations a link performs on an object.
#include "linker/o65_reader.hpp"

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
    const std::vector<std::uint8_t> file(data, data + size);
    o65_object obj;
    read_o65(obj, file, diag, "fuzz.o65");
    std::uint32_t base = size > 0 ? data[0] * 0x10101u : 0;
    for (segment_id id : {segment_id::text, segment_id::data, segment_id::bss, segment_id::zero})
        relocate_segment(obj, id, base += 0xC01234);
    std::uint32_t value = 0xC00000;
    for (const std::string& name : undefined_names(obj))
        define_external(obj, name, value += 0x1357);
    for (const o65_symbol& sym : segment_symbols(obj, segment_id::text))
        (void)find_symbol(obj, segment_id::text, name_at(obj, sym.name));
    o65_object copy = obj;
    (void)copy;
    std::fclose(sink);
    return 0;
}
