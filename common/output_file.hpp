// The one output of a run, a named file or standard output, written so that no file the
// user owns is lost or damaged and no failed write passes unnoticed.
//
// Use:
//   output_file out;                      standard output until a name is opened
//   open_output(out, name, diag)          when -o is parsed. "-" keeps the current output;
//                                         another name first lets go of an earlier file as
//                                         abandon_output does. false: reported, end the run.
//   output_usable(out, diag)              before writing (and before finishing a help text).
//                                         false (reported) when the output is standard
//                                         output and that was closed at start: end the run.
//   expect_output_size(out, bytes)       optional, before writing: the output takes at most
//                                         about that many bytes. A large one has its room
//                                         reserved on disk at once, so the writes fill it
//                                         without reserving block by block; finish_output
//                                         gives back what it did not use. One that replaces
//                                         a file has its writing to disk started as it is
//                                         written, unless writeback::lazy is given.
//   write the whole output to out.stream
//   finish_output(out, diag)              the output reaches its place. false (reported) when
//                                         a write or the close failed: an error of the run.
// On a failure that ends the run, discard_output(out) lets go of the output, as does
// abandon_output(out) for a later -o or a run that ends at once: either way the file under
// the name is as it was before the run, or there is none, and a device or FIFO is left.
//
// A regular file reaches its path only when it is complete: the output is written to an
// anonymous temporary file beside it (a hidden named one where the file system has no
// anonymous files) that finish_output renames into place, with the old file's permissions.
// A name that does not exist yet appears only then, so a run that fails or is killed
// leaves nothing under it; the temporary file is made at open, so opening errors still
// show at once. Where no file can be made beside an existing file (a directory that is
// not writable), the output is held in a temporary file elsewhere and copied into the
// file when complete. Devices and FIFOs are written directly. A symbolic link is
// followed, also to a file that does not exist yet: the file it points to is written and
// the link stays.
#pragma once

#include "common/diagnostics.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>

namespace kestrel {

enum class output_kind {
    standard, // standard output
    replaced, // a regular file, replaced by a complete temporary file
    in_place, // a regular file that is overwritten once the output is complete
    direct,   // a device or a FIFO
};

// The descriptor an output stream writes to, with the first error a write met.
struct output_sink {
    int fd = -1;
    int error = 0;
    bool owns_fd = true; // standard output is closed by finish_output, not by the stream
    // A file that is to replace another has its writing to disk started as it is written
    // (see writeback): `written` bytes so far, of which those before `started` have.
    bool start_writeback = false;
    std::uint64_t written = 0;
    std::uint64_t started = 0;
    std::unique_ptr<char[]> buffer; // the stream's buffer, which must outlive it
};

struct output_file {
    std::FILE* stream = nullptr; // where the output is written; null until first needed
    std::string name;            // the name of the open file; empty for standard output
    output_kind kind = output_kind::standard;
    std::unique_ptr<output_sink> sink;
    std::string final_path;     // the file the output replaces (a link resolved)
    std::string temporary_path; // a named temporary file beside it; empty when anonymous
    int target_fd = -1;         // in_place: the file itself
    mode_t mode = 0;            // permissions the finished file gets
    uid_t owner = 0;            // the replaced file's owner; -1 for a new file
    gid_t group = 0;
    int temporary_slot = -1;    // removal slot of the run cleanup
    std::uint64_t reserved = 0; // bytes reserved on disk for the temporary file
    bool replaces_file = false; // a file exists under the name and is replaced

    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();
};

// When a reserved output that replaces a file goes to disk. A reserved file is no longer
// written to disk by ext4 as it takes another's place, as a file written without
// reserving is, so a crash in the half minute after the run would find zeros where the
// old file was. `early` starts the writing as the output is written, for the outputs
// that builds go on from. `lazy` leaves it to the system's flushing, for a report that
// nothing is built from (the listing): a run then does not pay for it, nor wait on a
// slow disk.
enum class writeback { early, lazy };

bool open_output(output_file& out, const char* name, diagnostics& diag);
bool output_usable(output_file& out, diagnostics& diag);
void expect_output_size(output_file& out, std::uint64_t bytes, writeback when = writeback::early);
bool finish_output(output_file& out, diagnostics& diag);
void discard_output(output_file& out);
void abandon_output(output_file& out);

// Where standard output goes for `out`: its stream, made when first asked for.
std::FILE* output_stream(output_file& out);

} // namespace kestrel
