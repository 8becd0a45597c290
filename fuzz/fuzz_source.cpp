// Assembler source text, as it comes out of the preprocessor, through the line reader
// and the statement parser into the object, then the end of the pass and all three
// writers, the listing file and the symbol listing. The preprocessor itself is not run.
// The low bits of the first byte (which stays part of the text) choose how the run is
// made: bit 0 jump correction with its second pass (-J), bit 1 source places in messages
// (--locations), bit 2 the listing (--listing).
#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/line_reader.hpp"
#include "assembler/driver/side_files.hpp"
#include "assembler/formats/ips_writer.hpp"
#include "assembler/formats/listing_writer.hpp"
#include "assembler/formats/o65_writer.hpp"
#include "assembler/formats/raw_writer.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/references.hpp"
#include "assembler/object/symbol_dump.hpp"

#include <cstdint>
#include <cstdio>

namespace {

using namespace kestrel;

// Every pass the run would make; false when even the second pass left branches to fix.
bool assemble_passes(std::FILE* source, object& obj)
{
    for (;;) {
        start_pass(obj);
        std::rewind(source);
        read_source(source, obj);
        finish_pass(obj);
        if (!needs_another_pass(obj))
            return true;
        if (obj.ctx.settings.second_pass)
            return false;
        obj.ctx.settings.second_pass = true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* sink = std::fopen("/dev/null", "w");
    std::FILE* source = std::tmpfile();
    if (!sink || !source) {
        if (sink)
            std::fclose(sink);
        if (source)
            std::fclose(source);
        return 0;
    }
    std::fwrite(data, 1, size, source);
    const unsigned modes = size > 0 ? data[0] : 0;

    assembler_context ctx;
    ctx.diag.stream = sink;
    ctx.settings.enabled_warnings = {"jumps", "unused-label", "use32"};
    ctx.settings.fix_jumps = (modes & 1) != 0;
    ctx.settings.features.locations = (modes & 2) != 0;
    if (modes & 4)
        ctx.settings.features.listing_name = "listing";
    start_features(ctx);
    ctx.sources.input_name = "fuzz.s";
    object obj(ctx);
    if (assemble_passes(source, obj)) {
        write_o65(obj, sink);
        write_ips(obj, sink);
        write_raw(obj, sink);
        if (modes & 4)
            write_listing(obj, sink);
        dump_symbols(obj);
    }

    std::fclose(source);
    std::fclose(sink);
    return 0;
}
