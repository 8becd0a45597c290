// Finding a command line's input names before the options take effect, so that an
// output name can be checked against them before anything is opened for writing.
#pragma once

#include "common/diagnostics.hpp"

#include <getopt.h>

#include <string>
#include <vector>

namespace kestrel {

// The input names of the non-option arguments from `first` on, each response file given
// as "@file" replaced by the names it holds: one name per line, taken as it stands (no
// options, no further "@"), a line feed or carriage return and line feed ending it, empty
// lines passed over. A response file that cannot be opened stays a name as written, as
// gcc and ld keep it (so it is then reported as a missing input). One that opens but
// cannot be read, or holds a line longer than any file name, is reported through `diag`
// (when given) and contributes no names.
std::vector<std::string> input_names(int first, int argc, char* const* argv, diagnostics* diag);

// The input names, found by a silent scan with getopt_long that permutes a copy of the
// argument pointers, never the real ones. The real parse must restart getopt
// (optind = 0) afterwards.
std::vector<std::string> scan_operands(int argc, char** argv, const char* short_options, const option* long_options);

// Whether `name` is the same file (device and inode) as one of `inputs`; the names that
// stand for standard input ("-" and "") are passed over.
bool is_one_of_the_inputs(const char* name, const std::vector<std::string>& inputs);

} // namespace kestrel
