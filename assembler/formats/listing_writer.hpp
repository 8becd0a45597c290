// The listing of --listing: for every source line that emitted bytes or defined a label,
// its place, segment, address, final bytes and text.
#pragma once

#include <string>

namespace kestrel {

struct object;

// One row per line record, in source order:
//   "file:line:" (padded), the segment, the address in hex, up to 8 bytes, the text;
// longer data goes on in further rows of 8 bytes each, with the address and no text.
// The bytes are read from the object after the last pass, so fixups show their values.
std::string listing_text(const object& obj);

} // namespace kestrel
