// Standard input, output and error that a program was started without. A descriptor
// 0, 1 or 2 that is not open would be handed to the next file the program opens, and
// messages or listings meant for the terminal would then land in that file.
#pragma once

namespace kestrel {

// Opens every one of descriptors 0, 1 and 2 that is not open on /dev/null. Call it first
// in main, before anything else is opened.
void guard_standard_descriptors();

// True when descriptor `fd` (0, 1 or 2) was not open when guard_standard_descriptors ran:
// output meant for it cannot be delivered.
bool standard_descriptor_was_closed(int fd);

} // namespace kestrel
