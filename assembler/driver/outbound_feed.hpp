// Feeding an input's outbound text into a running preprocessor while it is made, so that
// the preprocessor works while the rest of the input is still being read.
#pragma once

#include "assembler/driver/held_messages.hpp"
#include "assembler/driver/preprocess.hpp"

#include <cstddef>

namespace kestrel {

struct assembler_context;

// The run's ends of a preprocessor's three pipes.
struct preprocessor_ends {
    int input_fd = -1; // its standard input, non-blocking
    int text_fd = -1;  // its standard output
    int messages_fd = -1;
    std::size_t fed = 0; // bytes written to its input
};

// Takes what has arrived on `fd` into `held`, without waiting for more than one read;
// sets `fd` to -1 once it has ended (or failed).
void take_available(int& fd, held_messages& held);

// Writes the prelude and the outbound form of every line of `input` to `ends.input_fd`,
// and closes it once the input has been read to its end. Whatever the preprocessor writes
// meanwhile is taken so that it never waits on us: its text into `early`, its messages
// into `messages`. A preprocessor that stops reading gets nothing more, but the input is
// still read to its end. Returns 0, or the reason the input could not be read.
int feed_preprocessor(assembler_context& ctx, const source_input& input, preprocessor_ends& ends,
                      held_messages& early, held_messages& messages);

} // namespace kestrel
