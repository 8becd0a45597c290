#include "linker/file_bytes.hpp"

namespace kestrel::linker {

bool read_whole_file(std::FILE* file, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::rewind(file);
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk)
            return !std::ferror(file);
    }
}

} // namespace kestrel::linker
