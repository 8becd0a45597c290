#include "common/whole_output.hpp"

namespace kestrel {

bool write_whole_output(output_file& out, const void* bytes, std::size_t size, diagnostics& diag)
{
    if (!output_usable(out, diag))
        return false;
    expect_output_size(out, size);
    std::fwrite(bytes, 1, size, output_stream(out));
    return finish_output(out, diag);
}

bool write_named_output(const std::string& name, const std::function<bool(std::FILE*)>& write, diagnostics& diag,
                        std::uint64_t most_bytes, writeback when)
{
    output_file out;
    if (!open_output(out, name.c_str(), diag) || !output_usable(out, diag))
        return false;
    expect_output_size(out, most_bytes, when);
    if (!write(output_stream(out))) {
        discard_output(out);
        return false;
    }
    return finish_output(out, diag);
}

bool write_named_output(const std::string& name, std::string_view text, diagnostics& diag)
{
    return write_named_output(
        name,
        [text](std::FILE* out) {
            std::fwrite(text.data(), 1, text.size(), out);
            return true;
        },
        diag, text.size());
}

bool print_to_standard_output(output_file& chosen, void (*print)(std::FILE*, const char*), const char* program_name,
                              diagnostics& diag)
{
    abandon_output(chosen);
    // An output_file that was never opened under a name stands for standard output.
    output_file standard;
    if (!output_usable(standard, diag))
        return false;
    print(output_stream(standard), program_name);
    // The result is not passed on: true here means only that standard output was usable.
    finish_output(standard, diag);
    return true;
}

} // namespace kestrel
