// Writing a running preprocessor's input, while whatever it writes meanwhile is taken so
// that it never waits on us.
#pragma once

#include "assembler/driver/held_messages.hpp"
#include "assembler/driver/outbound_feed.hpp"

#include <cstddef>

namespace kestrel {

struct feed_writer {
    preprocessor_ends& ends;
    held_messages& early;    // its text, written while it is still fed
    held_messages& messages; // its messages
    int text_fd;             // its pipes as far as they go on; -1 once one has ended
    int messages_fd;
    bool refused = false;    // it reads no more
    bool pipe_signal = false; // a write to it raised SIGPIPE, which the caller holds back
    bool may_lend = false;   // the pipe may be given pages by reference
};

feed_writer make_feed_writer(preprocessor_ends& ends, held_messages& early, held_messages& messages);

// Waits until `fd` is ready for `events`, taking the preprocessor's output meanwhile, or
// for `timeout_ms` (-1: for as long as it takes); true once it is ready.
bool wait_for(feed_writer& writer, int fd, short events, int timeout_ms = -1);

// Hands all of `text` to the preprocessor, unless it reads no more. With `lend` (and
// `may_lend`), the pipe is given the pages of `text` themselves, which saves copying them
// into it while the preprocessor waits for them; true then, and those pages must not be
// written again until the preprocessor has read them (read_from_pipe).
bool write_text(feed_writer& writer, const char* text, std::size_t size, bool lend);

// How much of what has been fed the preprocessor has read; 0 when the pipe cannot tell.
std::size_t read_from_pipe(const feed_writer& writer);

// Closes the preprocessor's input, which tells it that the text has ended.
void close_input(preprocessor_ends& ends);

} // namespace kestrel
