/*
 * Declares the function that writes an object to an open stream.
 */
#pragma once

#include "assembler/object/object.hpp"

#include <cstdio>

namespace kestrel {

void write_o65(const object& obj, std::FILE* out);

} // namespace kestrel
