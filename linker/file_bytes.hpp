// Reading a whole input file into memory, so that its readers work on a bounded buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace kestrel::linker {

// The largest input kestrel-link reads. An O65 object or IPS patch for a 4 MiB image is a
// small fraction of it; anything larger is some other file, and reading it whole would
// only exhaust memory (a device such as /dev/zero never ends at all).
inline constexpr std::size_t MAX_INPUT_BYTES = std::size_t{64} << 20;
inline constexpr unsigned MAX_INPUT_MIB = 64;

enum class file_read_result : std::uint8_t { complete, too_large, failed };

// Everything from the start of the open descriptor to its end, at most `limit` bytes. A
// regular file larger than that is refused before anything is read; any other file (a
// device, a pipe) is read until it passes the limit. failed: a read error (errno says
// why); `bytes` then holds what was read before it.
file_read_result read_whole_file(int descriptor, std::vector<std::uint8_t>& bytes,
                                 std::size_t limit = MAX_INPUT_BYTES);

// The same for an open stream, from its start.
file_read_result read_whole_file(std::FILE* file, std::vector<std::uint8_t>& bytes,
                                 std::size_t limit = MAX_INPUT_BYTES);

} // namespace kestrel::linker
