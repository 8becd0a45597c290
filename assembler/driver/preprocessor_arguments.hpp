// The command line of one preprocessor run and the text written before the source.
// Every argument is one argv entry of the spawned program; nothing passes a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct assembler_context;

// "gcc", "-E", the directory of the source being read for quoted includes, the
// --include-dir directories, the -D definitions, the dependency list when --make-deps
// asks for one (its temporary file is created here), and "-" for standard input.
std::vector<std::string> preprocessor_arguments(assembler_context& ctx);

// The prelude; when places are followed, its "#line 1" also names the source, so the
// markers and the preprocessor's own messages carry the name given on the command line.
std::string source_prelude(const assembler_context& ctx);

// A path for an option written joined to it ("-I" + path): a relative path starting
// with "-" gets "./" in front, so that no value can read as an option of its own
// ("-I-" is one).
std::string option_safe_path(std::string_view path);

} // namespace kestrel
