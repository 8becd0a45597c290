// The inputs of a run, opened for every pass in command-line order.
//
// "-" (or an empty name) is standard input; under --jumps it is reported and read again
// from where it stands. A file that cannot be read twice (a pipe, a FIFO, a terminal) is,
// under --jumps, read once into an anonymous temporary file that serves both passes, so the
// second pass neither finds it empty nor waits on it for ever.
#pragma once

#include "assembler/driver/preprocess.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace kestrel {

struct assembler_context;

struct input_files {
    assembler_context& ctx;
    const std::vector<std::string>& names;
    std::vector<std::FILE*> kept; // for each input, its text kept for the next pass, or null

    input_files(assembler_context& context, const std::vector<std::string>& input_names);
    input_files(const input_files&) = delete;
    input_files& operator=(const input_files&) = delete;
    ~input_files();
};

// Opens input `index` for this pass; false (reported) when it is skipped.
bool open_input(input_files& inputs, std::size_t index, source_input& input);
void close_input(input_files& inputs, std::size_t index, source_input& input);

// Hands every input that can be opened to `process` and closes it again.
template <typename Process>
void for_each_input(input_files& inputs, Process&& process)
{
    for (std::size_t i = 0; i < inputs.names.size(); ++i) {
        source_input input;
        if (!open_input(inputs, i, input))
            continue;
        process(input);
        close_input(inputs, i, input);
    }
}

} // namespace kestrel
