// Writing the listing's line records to the spool as a pass makes them, and reading them
// back in the same order when the listing is written.
#pragma once

#include "assembler/context/line_spool.hpp"
#include "common/diagnostics.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace kestrel {

// The longest line text a record keeps; the rest is cut off.
inline constexpr std::size_t MOST_LINE_TEXT = 1 << 16;

// Drops what an earlier pass spooled. A spool that has failed stays failed.
void restart_spool(line_spool& spool);

// Moves the records of the line just assembled (spool.line) to the spool, each with the
// line's text. The first failure to make or write the temporary file is reported; the
// spool then takes nothing more, and no listing is written.
void spool_line(line_spool& spool, std::string_view text, diagnostics& diag);
// The same for a line of one record, which spool.line does not hold.
void spool_record(line_spool& spool, const line_record& record, std::string_view text, diagnostics& diag);

// Everything spooled is ready to be read; false when the spool has failed (reported
// when it failed, or now if the last write fails).
bool finish_spool(line_spool& spool, diagnostics& diag);

// One record as read back; `text` stays valid until the next read. At least
// SPOOL_READ_SLACK bytes after the text may be read as well (what they hold means nothing),
// so that a short text can be copied in one piece of a fixed size.
struct spooled_line {
    std::uint32_t file = UINT32_MAX; // its number in line_spool::files
    unsigned long line = 0;
    segment_id segment = segment_id::text;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::size_t blanks = 0; // the text's leading blanks, which `text` leaves out
    std::string_view text;
};

inline constexpr std::size_t SPOOL_READ_SLACK = 32;
// How many records a read hands out at most.
inline constexpr std::size_t SPOOL_BATCH = 64;

enum class spool_read { lines, end, failed };

struct spool_reader {
    const line_spool* spool = nullptr;
    std::unique_ptr<char[]> buffer; // what was read of the file; unused when memory holds it all
    const char* next = nullptr;     // the bytes not decoded yet
    const char* end = nullptr;
    std::uint64_t file_offset = 0; // where the next read of the file starts
    std::uint64_t left = 0;        // records still to come
    bool file_ended = false;       // a read of the file found no more
    spooled_line last;             // the record read last, which the next is decoded against
    std::size_t count = 0;         // records the last read handed out, in `lines`
    spooled_line lines[SPOOL_BATCH];
};

// Reads from the first record on; the spool must have been finished.
spool_reader read_spool(const line_spool& spool);

// The next records, in order, into reader.lines (reader.count of them, at least one):
// `end` after the last one; `failed` (reported) when the file cannot be read or does not
// hold what was written to it.
spool_read next_spooled(spool_reader& reader, diagnostics& diag);

} // namespace kestrel
