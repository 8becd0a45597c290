// Writing the listing's line records to the spool as a pass makes them, and reading them
// back in the same order when the listing is written.
#pragma once

#include "assembler/context/line_spool.hpp"
#include "common/diagnostics.hpp"

#include <array>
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

// One record as read back; `text` stays valid until the next read. A text shorter than
// SPOOL_READ_SLACK may be read as SPOOL_READ_SLACK bytes from its start (what they hold
// past it means nothing), so that it can be copied in one piece of a fixed size.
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
static_assert(SPOOL_READ_SLACK >= SPOOL_SLOT_BYTES);

enum class spool_read { record, end, failed };

struct spool_reader {
    const line_spool* spool = nullptr;
    std::unique_ptr<char[]> buffer; // what was read of the file; unused when memory holds it all
    const char* next = nullptr;     // the bytes not decoded yet
    const char* end = nullptr;
    std::uint64_t file_offset = 0; // where the next read of the file starts
    std::uint64_t left = 0;        // records still to come
    bool file_ended = false;       // a read of the file found no more
    spooled_line line;             // the record read last, which the next is decoded against
    std::unique_ptr<spool_text_slots> slots; // the short texts read, as the writer kept them
};

// Reads from the first record on; the spool must have been finished.
spool_reader read_spool(const line_spool& spool);

namespace spool_detail {
spool_read next_record(spool_reader& reader, diagnostics& diag);
inline constexpr std::uint8_t TAG_FLAGS = 0x0F;
inline constexpr std::uint8_t BLANKS_UNIT = 0x10;
} // namespace spool_detail

// The next record, in order, into reader.line: `end` after the last one; `failed`
// (reported) when the file cannot be read or does not hold what was written to it.
// The usual record (the next line, its bytes right after the last ones, a text met
// before) is decoded here, where the reader's loop inlines it; all others out of line.
inline spool_read next_spooled(spool_reader& reader, diagnostics& diag)
{
    using namespace spool_detail;
    const char* const at = reader.next;
    if (reader.left > 0 && reader.end - at >= 4) {
        const auto tag = static_cast<std::uint8_t>(at[0]);
        const auto length = static_cast<std::uint8_t>(at[1]);
        const auto low = static_cast<std::uint8_t>(at[2]);
        const auto high = static_cast<std::uint8_t>(at[3]);
        // No flags, a length of one byte, and a slot's number in a text code of two bytes.
        if ((tag & TAG_FLAGS) == 0 && length < 0x80 && low >= 0x80 && high < 0x80 && (low & 1) != 0) {
            const std::size_t slot = ((low & 0x7Fu) | std::size_t{high} << 7) >> 1;
            spooled_line& line = reader.line;
            if (slot < SPOOL_TEXT_SLOTS && reader.slots->sizes[slot] != 0 && line.file != UINT32_MAX) {
                line.line += 1;
                line.start += line.length;
                line.length = length;
                line.blanks = tag / BLANKS_UNIT;
                line.text = std::string_view(reader.slots->texts[slot].data(), reader.slots->sizes[slot]);
                reader.next = at + 4;
                --reader.left;
                return spool_read::record;
            }
        }
    }
    return next_record(reader, diag);
}

} // namespace kestrel
