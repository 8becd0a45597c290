// One source's round trip through a running preprocessor: started at once on three pipes,
// fed the outbound text as it is made, and its output read from a pipe.
#pragma once

#include "assembler/driver/held_messages.hpp"
#include "assembler/driver/line_pieces.hpp"
#include "assembler/driver/outbound_feed.hpp"
#include "assembler/driver/preprocess.hpp"
#include "assembler/driver/preprocessor_process.hpp"

namespace kestrel {

struct assembler_context;
struct object;

// A running preprocessor: the run's ends of its pipes, and its messages.
struct round_trip {
    preprocessor_ends ends;
    preprocessor_process process;
    held_messages theirs;
    held_messages early; // its text written while its input was still being fed
    bool long_text = false; // its text was found to outgrow a small one
    bool text_ended = false; // it has closed its output: the whole text waits in the pipe
};

enum class trip_start { running, not_started, unreadable };

// Starts the preprocessor and feeds it the whole input. Reported here: an input that
// could not be read (which then contributes nothing; the preprocessor is ended), and a
// preprocessor that could not even be started when the input itself could be read.
trip_start begin_round_trip(assembler_context& ctx, const source_input& input, round_trip& trip);

// A reader of the preprocessor's output that keeps its messages flowing meanwhile.
piece_reader text_reader(round_trip& trip);

// Once its text has been read: whether the program started (its messages and its status
// are reported if so, the failed start if not), then its end.
void finish_round_trip(assembler_context& ctx, round_trip& trip);

// Waits, taking its messages meanwhile, for a preprocessor given a small text to end with
// the whole of its text waiting in the pipe: true once it has; false at once for a long
// text or one written while it was fed, and false once its text is found to grow long,
// so that it is read as it comes.
bool wait_for_whole_text(round_trip& trip);

// Assembles the preprocessor's text into the object while it comes, then finishes the
// round trip. Our messages are held back meanwhile and come after the preprocessor's.
void assemble_round_trip(round_trip& trip, object& obj);

// Reports `subject` with the reason `error` stands for.
void report_reason(assembler_context& ctx, const char* subject, int error);

} // namespace kestrel
