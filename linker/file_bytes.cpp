#include "linker/file_bytes.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kestrel::linker {

namespace {

constexpr std::size_t READ_STEP = 65536; // what a file of unknown size is read in

} // namespace

file_read_result read_whole_file(int descriptor, std::vector<std::uint8_t>& bytes, std::size_t limit)
{
    bytes.clear();
    struct stat status {};
    std::size_t expected = 0; // a regular file's size: read in one go, plus one byte to see its end
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        if (static_cast<std::uintmax_t>(status.st_size) > limit)
            return file_read_result::too_large;
        expected = static_cast<std::size_t>(status.st_size);
    }
    // Sizes are reserved exactly, so that the buffer never exceeds the limit by more than
    // the one byte that shows a file to be too large.
    bytes.reserve(std::min(limit, expected) + 1);
    bytes.resize(bytes.capacity());
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit)
                return file_read_result::too_large;
            const std::size_t larger = std::min(limit + 1, filled + std::max(READ_STEP, filled));
            bytes.reserve(larger);
            bytes.resize(larger);
        }
        const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            bytes.resize(filled);
            return got == 0 ? file_read_result::complete : file_read_result::failed;
        }
        filled += static_cast<std::size_t>(got);
    }
}

file_read_result read_whole_file(std::FILE* file, std::vector<std::uint8_t>& bytes, std::size_t limit)
{
    std::fflush(file);
    std::rewind(file);
    return read_whole_file(fileno(file), bytes, limit);
}

} // namespace kestrel::linker
