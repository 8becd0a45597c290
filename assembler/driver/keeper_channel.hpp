// What a run and its preprocessor keeper say to each other over their Unix stream socket.
//
// The run asks for a preprocessor with a request: its header, then the arguments, each
// ending in a NUL byte; the preprocessor's standard input, output and error ride with the
// header's first byte. The keeper answers every request with `started` (the value is the
// preprocessor's process id) or `failed` (an errno value), in the order of the requests,
// and later says `ended` (a wait status) for each preprocessor it started. It first says
// `ready`, so that a program started as a keeper that is not one is told apart.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrel {

struct keeper_request {
    std::uint32_t job = 0;  // the run's number for the preprocessor, never 0
    std::uint32_t size = 0; // bytes of arguments that follow
};

enum class keeper_event_kind : std::int32_t { ready = 1, started, failed, ended };

struct keeper_event {
    keeper_event_kind kind = keeper_event_kind::ready;
    std::uint32_t job = 0;
    std::int32_t value = 0;
};

// The descriptors of one request: standard input, output and error, in that order.
inline constexpr std::size_t REQUEST_DESCRIPTORS = 3;

// The largest block of arguments a keeper takes; the system's own limit on a program's
// arguments is far below.
inline constexpr std::uint32_t MAX_REQUEST_ARGUMENTS = 1u << 24;

// Sends all of `size` bytes, with `descriptors` (when not null) on the first; false with
// errno set when the other side has gone or the socket fails. Never raises SIGPIPE.
bool send_on_channel(int channel, const void* data, std::size_t size, const int* descriptors = nullptr);

// Reads exactly `size` bytes; false at the end of the channel (errno 0) or on a failure.
// Descriptors that ride with the bytes land in `descriptors` (REQUEST_DESCRIPTORS places,
// -1 where none came), when that is not null; any others are closed.
bool receive_on_channel(int channel, void* data, std::size_t size, int* descriptors = nullptr);

} // namespace kestrel
