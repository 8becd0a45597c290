// The parts of a path and the file a name stands for, as the output files and the checks
// of output names against each other see them.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

// The directory part of a file name: "." for a bare name, "/" for a file in the root.
std::string directory_of(std::string_view file);

// The last part of a path: everything after its last "/" (empty for "dir/").
std::string base_of(std::string_view path);

// The file a name stands for: the target of a symbolic link, followed to its end even
// when that end does not exist yet; otherwise the name itself.
std::string resolved_path(const char* name);

} // namespace kestrel
