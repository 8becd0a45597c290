#include "linker/file_bytes.hpp"

#include <sys/stat.h>


namespace kestrel::linker {

file_read_result read_whole_file(std::FILE* file, std::vector<std::uint8_t>& bytes, std::size_t limit)
{
    bytes.clear();
    std::rewind(file);
    struct stat status {};
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        if (static_cast<std::uintmax_t>(status.st_size) > limit)
            return file_read_result::too_large;
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got > limit - bytes.size())
            return file_read_result::too_large;
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk)
            return std::ferror(file) ? file_read_result::failed : file_read_result::complete;
    }
}

} // namespace kestrel::linker
