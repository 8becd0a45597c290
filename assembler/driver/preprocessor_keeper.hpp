// The keeper: one small process per run that starts every preprocessor the run asks for,
// as its own children in its process group, tells the run when each has ended, and kills
// the group should the run end (on Linux even by SIGKILL), so that no preprocessor, nor
// the compiler proper it starts, outlives the run.
#pragma once

#include <sys/types.h>

namespace kestrel {

// Keeps preprocessors for the run `parent` on `channel` (see keeper_channel.hpp) until the
// run closes it or ends. Called with every signal blocked; never returns.
[[noreturn]] void keep_preprocessors(pid_t parent, int channel);

} // namespace kestrel
