// The label file that SNES emulator debuggers load: a "[labels]" section with one
// "bb:aaaa name" line per label, bank and address in lower-case hex.
#pragma once

#include "linker/o65_linker.hpp"

#include <string>

namespace kestrel::linker {

// Every TEXT and DATA global of every placed module at its final address, in address order
// (names in byte order on equal addresses).
std::string debug_symbols_text(const o65_linker& linker);

} // namespace kestrel::linker
