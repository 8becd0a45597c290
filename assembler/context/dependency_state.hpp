// What --make-deps collects over a run: every source, the headers the preprocessor read
// for it and the files its .incbin statements read, in the order first seen, each
// written as make reads a file name.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace kestrel {

struct dependency_state {
    std::string pending_file;        // the file the running preprocessor writes its list to
    int pending_slot = -1;           // its slot in the run cleanup, so an early end removes it
    std::vector<std::string> names;  // make-quoted, in the order first seen
    std::set<std::string> seen;
    std::set<std::string> sources;   // names that are inputs rather than headers
    std::vector<std::string> binaries; // files .incbin read for the source being assembled, as opened
};

} // namespace kestrel
