// The placement constraint an O65 object asks for in its header options.
#pragma once

#include "common/diagnostics.hpp"
#include "linker/o65_linker.hpp"

#include <string>

namespace kestrel::linker {

// Goes through the link options (type 10) in file order, the last one that matters
// winning, and reports each group or page request with the input's name.
link_request read_link_request(const o65_object& obj, const std::string& input_name, diagnostics& diag);

} // namespace kestrel::linker
