// The kestrel program: command line, pass loop, writer and listing.
#pragma once

namespace kestrel {

// Returns the process exit status.
int run_kestrel(int argc, char** argv);

} // namespace kestrel
