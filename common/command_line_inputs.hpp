// Finding a command line's input names before the options take effect, so that an
// output name can be checked against them before anything is opened for writing, and
// the checks that keep the files a run writes apart from its inputs and from each other.
#pragma once

#include "common/diagnostics.hpp"

#include <getopt.h>

#include <span>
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

// Whether two names stand for one file: the same file when both exist, otherwise the same
// name in the same directory, a symbolic link followed.
bool names_one_file(const std::string& a, const std::string& b);

// A side file's name as its option gives it (a map, a listing, a symbol file): false,
// reported, when it is empty or names one of the inputs, which writing it would replace.
bool accept_side_file_name(const char* name, const std::vector<std::string>& inputs, diagnostics& diag);

// The side files of a run, once every option is read, against the output (`output_name`
// empty: standard output) and against each other; empty names are passed over. False,
// reported, when one would write over another: "-" names standard output, so it is
// refused while the output goes there.
bool side_files_apart(std::span<const std::string* const> side_files, const std::string& output_name,
                      diagnostics& diag);

} // namespace kestrel
