// Finding a command line's input names before the options take effect, so that an
// output name can be checked against them before anything is opened for writing.
#pragma once

#include <getopt.h>

#include <string>
#include <vector>

namespace kestrel {

// The non-option arguments, found by a silent scan with getopt_long that permutes a copy
// of the argument pointers, never the real ones. The real parse must restart getopt
// (optind = 0) afterwards.
std::vector<std::string> scan_operands(int argc, char** argv, const char* short_options, const option* long_options);

// Whether `name` is the same file (device and inode) as one of `inputs`; the names that
// stand for standard input ("-" and "") are passed over.
bool is_one_of_the_inputs(const char* name, const std::vector<std::string>& inputs);

} // namespace kestrel
