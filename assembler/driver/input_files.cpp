/*
 * Supplies a stream for one input per pass and takes it back afterwards. open_input chooses
 * between standard input, a copy kept from an earlier pass and a freshly opened file; close_input
 * must get the same index, as it compares the stream with that input's slot in `kept`. Copies are
 * made only under fix_jumps, and they stay open until the input_files object is destroyed.
 */
#include "assembler/driver/input_files.hpp"

#include "assembler/context/assembler_context.hpp"
#include "common/temporary_file.hpp"

#include <cerrno>
#include <sys/stat.h>

namespace kestrel {

namespace {

bool is_standard_input(const std::string& name)
{
    return name.empty() || name == "-";
}

// Regular files and block devices give the same text when opened again.
bool rereadable(std::FILE* file)
{
    struct stat info;
    // When fstat fails the file counts as rereadable and is used directly, without a copy.
    return fstat(fileno(file), &info) != 0 || S_ISREG(info.st_mode) || S_ISBLK(info.st_mode) || S_ISDIR(info.st_mode);
}

// The whole text of `file` in a rewound temporary file; null (reported) when it cannot be
// read or kept.
std::FILE* keep_copy(assembler_context& ctx, std::FILE* file, const std::string& name)
{
    std::FILE* copy = open_temporary_file();
    if (!copy) {
        report_system_error(ctx.diag, severity::error, "Error: Unable to create a temp file");
        return nullptr;
    }
    char block[1 << 16];
    bool written = true;
    errno = 0;
    std::size_t n = 0;
    // `written` is tested first, so a failed write ends the loop before another block is taken
    // from the source.
    while (written && (n = std::fread(block, 1, sizeof block, file)) > 0)
        written = std::fwrite(block, 1, n, copy) == n;
    // A read error is checked before the copy's state, so it is reported under the input's own
    // name. Flushing before the rewind brings out write errors that stdio had still buffered.
    if (std::ferror(file)) {
        report_system_error(ctx.diag, severity::error, name.c_str());
    } else if (!written || std::fflush(copy) != 0 || std::fseek(copy, 0, SEEK_SET) != 0) {
        report_system_error(ctx.diag, severity::error, "Error: Unable to write a temp file");
    } else {
        return copy;
    }
    // Both failures end here, and an incomplete copy is never handed out.
    std::fclose(copy);
    return nullptr;
}

} // namespace

// `names` is a reference, so the caller's vector must outlive this object; `kept` gets one null
// slot per name, which makes the same index valid in both.
input_files::input_files(assembler_context& context, const std::vector<std::string>& input_names)
    : ctx(context), names(input_names), kept(input_names.size(), nullptr)
{
}

input_files::~input_files()
{
    for (std::FILE* file : kept)
        if (file)
            std::fclose(file);
}

bool open_input(input_files& inputs, std::size_t index, source_input& input)
{
    assembler_context& ctx = inputs.ctx;
    const std::string& name = inputs.names[index];
    input.name = name;
    if (is_standard_input(name)) {
        // The report does not stop the opening: standard input is still handed out.
        if (ctx.settings.fix_jumps)
            report_error(ctx.diag, "Error: --jumps can't be used with stdin-input!\n");
        input.stream = stdin;
        return true;
    }
    // The slot is null on the first pass; on the next one the copy stands at its end and has to be
    // rewound.
    if (std::FILE* copy = inputs.kept[index]) {
        if (std::fseek(copy, 0, SEEK_SET) != 0) {
            report_system_error(ctx.diag, severity::error, "Error: Unable to read a temp file");
            return false;
        }
        input.stream = copy;
        return true;
    }
    // The 'e' sets close-on-exec, so programs started while the input is open do not inherit its
    // descriptor.
    std::FILE* file = std::fopen(name.c_str(), "rte");
    if (!file) {
        report_system_error(ctx.diag, severity::error, name.c_str());
        return false;
    }
    if (!ctx.settings.fix_jumps || rereadable(file)) {
        input.stream = file;
        return true;
    }
    // After a failed copy the slot stays null, so the input is skipped now and opened afresh on
    // the next pass.
    inputs.kept[index] = keep_copy(ctx, file, name);
    std::fclose(file);
    input.stream = inputs.kept[index];
    return input.stream != nullptr;
}

void close_input(input_files& inputs, std::size_t index, source_input& input)
{
    // Standard input is never closed; a kept copy stays open for the next pass.
    if (input.stream != stdin && input.stream != inputs.kept[index])
        std::fclose(input.stream);
    input.stream = nullptr;
}

} // namespace kestrel
