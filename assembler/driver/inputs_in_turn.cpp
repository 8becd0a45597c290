#include "assembler/driver/inputs_in_turn.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/input_files.hpp"
#include "assembler/driver/line_reader.hpp"
#include "assembler/driver/round_trip.hpp"
#include "assembler/object/object.hpp"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace kestrel {

namespace {

// One input from its start to its turn.
struct input_in_turn {
    std::string name;
    bool opened = false;
    trip_start start = trip_start::unreadable;
    round_trip trip;
    held_messages before; // what opening it and starting its preprocessor reported
};

using queue = std::deque<std::unique_ptr<input_in_turn>>;

constexpr std::size_t MOST_QUEUED = 16;
// A queued text holds the pipes of its text and its messages, and the temporary file its
// held messages may move to.
constexpr std::size_t DESCRIPTORS_PER_TEXT = 3;

// At most a sixteenth of the descriptor limit goes to queued texts, so that a run that
// fits the limit one input at a time still fits it; 0 (every text assembled at once)
// under a tight limit.
std::size_t queue_length()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return MOST_QUEUED;
    return std::min<std::size_t>(MOST_QUEUED, static_cast<std::size_t>(limit.rlim_cur) / 16 / DESCRIPTORS_PER_TEXT);
}

// Opens input `index` and starts its round trip, holding whatever that reports.
void start_input(input_files& inputs, std::size_t index, input_in_turn& entry)
{
    assembler_context& ctx = inputs.ctx;
    entry.name = inputs.names[index];
    const std::string current_name = ctx.sources.input_name;
    // The input's name decides the preprocessor's arguments and the prelude's marker.
    ctx.sources.input_name = entry.name;
    std::FILE* holding = open_holding_stream(entry.before);
    std::FILE* own_stream = ctx.diag.stream;
    if (holding)
        ctx.diag.stream = holding;
    source_input input;
    entry.opened = open_input(inputs, index, input);
    if (entry.opened) {
        entry.start = begin_round_trip(ctx, input, entry.trip);
        close_input(inputs, index, input);
    }
    if (holding) {
        std::fclose(holding);
        ctx.diag.stream = own_stream;
    }
    ctx.sources.input_name = current_name;
}

// An input's turn: what was held, then its text.
void assemble_input(input_in_turn& entry, object& obj)
{
    assembler_context& ctx = obj.ctx;
    if (entry.opened)
        ctx.sources.input_name = entry.name;
    replay(entry.before, ctx.diag);
    switch (entry.start) {
    case trip_start::unreadable: return;
    case trip_start::not_started: read_preprocessed(nullptr, obj); return;
    case trip_start::running: assemble_round_trip(entry.trip, obj); return;
    }
}

void assemble_queued(queue& queued, object& obj)
{
    for (const auto& entry : queued)
        assemble_input(*entry, obj);
    queued.clear();
}

} // namespace

void assemble_inputs_in_turn(input_files& inputs, object& obj)
{
    const std::size_t most = queue_length();
    queue queued;
    for (std::size_t index = 0; index < inputs.names.size(); ++index) {
        auto entry = std::make_unique<input_in_turn>();
        start_input(inputs, index, *entry);
        // The texts queued so far are assembled while this input's preprocessor runs.
        if (queued.size() >= most)
            assemble_queued(queued, obj);
        if (most == 0 || (entry->start == trip_start::running && !wait_for_whole_text(entry->trip))) {
            assemble_queued(queued, obj);
            assemble_input(*entry, obj);
            continue;
        }
        queued.push_back(std::move(entry));
    }
    assemble_queued(queued, obj);
}

} // namespace kestrel
