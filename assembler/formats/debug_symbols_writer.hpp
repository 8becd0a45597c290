// The label file of --debug-symbols, in the format SNES emulator debuggers load: a
// "[labels]" section with one "bb:aaaa name" line per label, in lower-case hex.
#pragma once

#include <string>

namespace kestrel {

struct object;

// Every label the object holds at the end of the run (the file-level labels of all four
// segments; scoped labels are gone by then), by value and then by name. The bank is
// bits 16-23 of the value and the address its low 16 bits, as the source gave them.
std::string debug_symbols_text(const object& obj);

} // namespace kestrel
