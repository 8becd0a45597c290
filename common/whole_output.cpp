#include "common/whole_output.hpp"

namespace kestrel {

bool write_whole_output(output_file& out, const void* bytes, std::size_t size, diagnostics& diag)
{
    if (!output_usable(out, diag))
        return false;
    std::fwrite(bytes, 1, size, output_stream(out));
    return finish_output(out, diag);
}

bool write_named_output(const std::string& name, std::string_view text, diagnostics& diag)
{
    output_file out;
    if (!open_output(out, name.c_str(), diag))
        return false;
    return write_whole_output(out, text.data(), text.size(), diag);
}

} // namespace kestrel
