// Messages held back while the preprocessor runs and written out once it has ended, so
// that they come in the order of a run that waited for it. Up to a modest size they wait
// in memory; past it they move to an anonymous temporary file, so memory stays bounded
// whatever their volume.
#pragma once

#include "common/diagnostics.hpp"

#include <cstddef>
#include <cstdio>
#include <string>

namespace kestrel {

struct held_messages {
    std::string memory;
    std::FILE* spill = nullptr;
    int error = 0; // why the temporary file could not take them; 0 when it could
    held_messages() = default;
    held_messages(const held_messages&) = delete;
    held_messages& operator=(const held_messages&) = delete;
    ~held_messages();
};

// Keeps `size` bytes of message text.
void hold(held_messages& held, const char* data, std::size_t size);

// A stream whose writes are held, for the diagnostics sink to point at while the
// preprocessor runs; null when none can be made. Closed by the caller before `replay`.
std::FILE* open_holding_stream(held_messages& held);

// Everything held, as a stream read from the start, which the caller closes; `held` must
// outlive the stream. Null when nothing is held or no stream can be made (errno set; 0
// when nothing is held).
std::FILE* open_held_text(held_messages& held);

// Writes everything held to the sink's stream, in blocks, and empties the hold. Messages
// the temporary file could not take are reported as lost.
void replay(held_messages& held, diagnostics& diag);

} // namespace kestrel
