// Reading a whole input file into memory, so that its readers work on a bounded buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace kestrel::linker {

// Everything from the start of the file to its end. False on a read error (errno says
// why); `bytes` then holds what was read before it.
bool read_whole_file(std::FILE* file, std::vector<std::uint8_t>& bytes);

} // namespace kestrel::linker
