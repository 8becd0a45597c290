// The listing of --listing: for every source line that emitted bytes or defined a label,
// its place, segment, address, final bytes and text.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kestrel {

struct object;

// One row per spooled line record, in source order:
//   "file:line:" (padded), the segment, the address in hex, up to 8 bytes, the text;
// longer data goes on in further rows of 8 bytes each, with the address and no text.
// The bytes are read from the object after the last pass, so fixups show their values.
// The rows are formatted by hand and written to `out` in blocks as they are made, so the
// listing never has to fit in memory. False (reported) when the records cannot be read
// back: what was written is then only part of the listing.
bool write_listing(const object& obj, std::FILE* out);

// No fewer bytes than write_listing writes, and not many more.
std::uint64_t most_listing_bytes(const object& obj);

} // namespace kestrel
