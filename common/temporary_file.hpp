// Anonymous temporary files: in the directory TMPDIR names (/tmp when it is unset or
// empty), with no name of their own, close-on-exec, and gone when closed.
#pragma once

#include <cstdio>

namespace kestrel {

// Opened for reading and writing; null with errno set when none can be made.
std::FILE* open_temporary_file();

// The same as a bare descriptor; -1 with errno set on failure.
int open_temporary_descriptor();

// The directory temporary files go to.
const char* temporary_directory();

} // namespace kestrel
