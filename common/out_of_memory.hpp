// A failed allocation anywhere ends the run with a clear message instead of an uncaught
// exception: "Error: out of memory" on standard error, the run's files and preprocessors
// cleaned up as for any failure that ends it at once, and status 255.
#pragma once

namespace kestrel {

void end_run_when_out_of_memory();

} // namespace kestrel
