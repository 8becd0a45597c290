// The files a run writes beside its output: the dependency file, the listing and the
// debugger symbol file.
#pragma once

#include <string>

namespace kestrel {

struct assembler_context;
struct object;

// Makes the run follow source places when an option needs them; before the first input.
void start_features(assembler_context& ctx);

// Writes every side file that was asked for, after the output (named `output_name`, the
// dependency rule's target) has been finished; the listing and the symbol file only when
// there is an object (not with -E). Each reaches its place only when complete; one that
// cannot be written is reported (an error of the run) and an existing file of that name
// is left as it was.
void write_side_files(assembler_context& ctx, const std::string& output_name, const object* obj);

} // namespace kestrel
