// The inputs of one pass, assembled in command-line order while the preprocessor jobs of
// the inputs that follow already run.
//
// With more than one input and more than one job, up to that many preprocessor jobs are
// started ahead. A job started ahead writes its text and its messages to anonymous
// temporary files, and whatever its preparation reports (a missing input, an unreadable
// one, a failed start) is held; when its input's turn comes, all of it is written out in
// the order a run of one job at a time gives. Only the jobs in flight hold anything, and
// what they hold in memory is bounded. With one job, or one input, the inputs make their
// round trips one after another (inputs_in_turn.hpp): a small text waits in its pipe for
// its turn while the next preprocessor runs, a long one is read as it comes.
#pragma once

#include <cstddef>

namespace kestrel {

struct assembler_context;
struct input_files;
struct object;

// The largest number of jobs in flight.
inline constexpr std::size_t max_preprocessor_jobs = 32;

// The processors this process may run on (its CPU affinity), lowered by the environment
// variable KESTREL_JOBS when that holds a smaller positive number; at most
// max_preprocessor_jobs, and no more than the descriptor limit (RLIMIT_NOFILE) leaves
// room for. 1 is the order of one job at a time.
std::size_t preprocessor_job_count();

// Whether a pass over `inputs` inputs starts jobs ahead: with more than one job and more
// than one input, unless --make-deps is given.
bool preprocess_ahead(const assembler_context& ctx, std::size_t inputs, std::size_t jobs);

// Assembles every input of `inputs` that can be opened into `obj`, in order, with up to
// `jobs` preprocessor jobs in flight.
void assemble_inputs(input_files& inputs, object& obj, std::size_t jobs);

} // namespace kestrel
