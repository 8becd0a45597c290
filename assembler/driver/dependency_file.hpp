// The make dependency file of --make-deps: gcc lists the headers of each source in a
// temporary file; the lists of all sources are gathered into one rule for the output.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

struct assembler_context;

// The target gcc is told to write, replaced by the output's name in the end.
inline constexpr std::string_view DEPENDENCY_TARGET = "kestrel-deps";

// Creates the temporary file the next preprocessor run writes its list to and returns
// its name; empty (reported) when it cannot be made.
const std::string& start_dependency_list(assembler_context& ctx);

// Adds the source being read and the headers of the list gcc wrote, then removes the list.
void collect_dependencies(assembler_context& ctx);

// The rule "target: sources and headers", then an empty rule for every header, so that
// make does not stop when a header is deleted.
std::string dependency_file_text(const assembler_context& ctx, std::string_view target);

// A file name as make reads it: "$" doubled, "#" and blanks escaped with a backslash
// (doubling the backslashes before a blank), as gcc writes them.
std::string make_quoted(std::string_view name);

} // namespace kestrel
