// Assembler source text, as it comes out of the preprocessor, through the line reader
// and the statement parser into the object, then the end of the pass and all three
// writers and the symbol listing. The preprocessor itself is not run.
#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/line_reader.hpp"
#include "assembler/formats/ips_writer.hpp"
#include "assembler/formats/o65_writer.hpp"
#include "assembler/formats/raw_writer.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/references.hpp"
#include "assembler/object/symbol_dump.hpp"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kestrel;
    std::FILE* sink = std::fopen("/dev/null", "w");
    std::FILE* source = std::tmpfile();
    if (!sink || !source)
        return 0;
    std::fwrite(data, 1, size, source);
    std::rewind(source);

    assembler_context ctx;
    ctx.diag.stream = sink;
    ctx.settings.enabled_warnings = {"jumps", "unused-label", "use32"};
    object obj(ctx);
    start_pass(obj);
    read_source(source, obj);
    finish_pass(obj);
    write_o65(obj, sink);
    write_ips(obj, sink);
    write_raw(obj, sink);
    dump_symbols(obj);

    std::fclose(source);
    std::fclose(sink);
    return 0;
}
