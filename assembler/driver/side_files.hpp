// The files a run writes beside its output: the dependency file, the listing and the
// debugger symbol file.
#pragma once

namespace kestrel {

struct assembler_context;
struct object;
struct output_target;

// Makes the run follow source places when an option needs them; before the first input.
void start_features(assembler_context& ctx);

// Writes every side file that was asked for, after the output has been closed; the
// listing and the symbol file only when there is an object (not with -E). A file that
// cannot be written completely is reported and removed.
void write_side_files(assembler_context& ctx, const output_target& output, const object* obj);

} // namespace kestrel
