// The whole run of kestrel-link: command line, reading the inputs, placement, the link
// step and the IPS output. Gives the exit status.
#pragma once

namespace kestrel::linker {

int run_linker(int argc, char** argv);

} // namespace kestrel::linker
