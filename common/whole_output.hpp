// Outputs written in one piece: a text or a block of bytes that is complete before it is
// written, through output_file, so it reaches its place only when complete.
#pragma once

#include "common/diagnostics.hpp"
#include "common/output_file.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace kestrel {

// Writes `size` bytes as the whole of `out` and finishes it; false (reported) when the
// output is not usable or a write or the close failed.
bool write_whole_output(output_file& out, const void* bytes, std::size_t size, diagnostics& diag);

// A further file of a run (a map, a listing, a symbol file): opened under `name`, written
// whole and finished; "-" is standard output. False (reported) on any failure; a file of
// that name is then left as it was, and a new name is not created.
bool write_named_output(const std::string& name, std::string_view text, diagnostics& diag);

// The same for an output made by `write` as it goes, so it never has to be held whole.
// `write` returns false (having reported why) when it could not make the whole output;
// the output is then dropped as on a failed write. `most_bytes`, when not 0, is about the
// most the output takes, and `when` says when it goes to disk (see expect_output_size).
bool write_named_output(const std::string& name, const std::function<bool(std::FILE*)>& write, diagnostics& diag,
                        std::uint64_t most_bytes = 0, writeback when = writeback::early);

// A help or version text: it goes to standard output whatever -o chose, and a file an
// earlier -o named is left as it was (a new name is not created). False (reported) when
// standard output was closed at start; a failed write is reported and counted as an error.
bool print_to_standard_output(output_file& chosen, void (*print)(std::FILE*, const char*), const char* program_name,
                              diagnostics& diag);

} // namespace kestrel
