// The symbol listing printed on standard error after an object is written.
#pragma once

#include "assembler/object/object.hpp"

namespace kestrel {

void dump_symbols(const object& obj);

} // namespace kestrel
