// Reading one input of the link: an IPS patch as fixed blocks, an O65 object as one
// relocatable module; anything else, and any damaged input, contributes nothing.
#pragma once

#include "linker/o65_linker.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::linker {

enum class input_kind : std::uint8_t { ips_patch, o65_object, foreign };

// By the first bytes: "PATCH" starts a patch, the marker $01 $00 and "o65" an object.
input_kind kind_of_input(const std::vector<std::uint8_t>& bytes);

// Opens, reads and adds the named input to the linker; every failure is reported as an
// error naming the input.
void read_input(o65_linker& linker, const std::string& name);

} // namespace kestrel::linker
