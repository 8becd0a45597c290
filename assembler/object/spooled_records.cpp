#include "assembler/object/spooled_records.hpp"

#include "assembler/object/object.hpp"
#include "common/temporary_file.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <unistd.h>

namespace kestrel {

namespace {

// A record is a tag, then what changed against the record before it, then the text:
//   tag                 FILE_CHANGES | SEGMENT_CHANGES | LINE_JUMPS | START_JUMPS, and the
//                       text's leading blanks (up to MOST_TAG_BLANKS) times BLANKS_UNIT
//   file number         (with FILE_CHANGES) unsigned varint
//   segment             (with SEGMENT_CHANGES) one byte, the segment number
//   line                (with LINE_JUMPS) signed varint, the line number less one more
//                       than the last; without it the line follows the last
//   start               (with START_JUMPS) signed varint, the start less the end of the
//                       last record's bytes; without it the bytes follow the last bytes
//   length              unsigned varint
//   text code           unsigned varint: the text's size times two, and the text follows
//                       (without the blanks the tag counts); or the number of a slot
//                       (spool_text_slots) times two plus one, for the text in that slot
// A text shorter than a slot goes to the slot its hash picks, as it is written and as it is
// read: a line whose text was met before, following the last one with bytes that follow
// its bytes, takes three or four bytes.
constexpr std::uint8_t FILE_CHANGES = 1;
constexpr std::uint8_t SEGMENT_CHANGES = 2;
constexpr std::uint8_t LINE_JUMPS = 4;
constexpr std::uint8_t START_JUMPS = 8;
using spool_detail::BLANKS_UNIT;
static_assert((FILE_CHANGES | SEGMENT_CHANGES | LINE_JUMPS | START_JUMPS) == spool_detail::TAG_FLAGS &&
              BLANKS_UNIT == spool_detail::TAG_FLAGS + 1);
constexpr std::size_t MOST_TAG_BLANKS = 0xFF / BLANKS_UNIT;
constexpr std::size_t MOST_VARINT = 10;
constexpr std::size_t MOST_HEADER = 1 + MOST_VARINT + 1 + MOST_VARINT + 5 + 5 + 5;
constexpr std::uint32_t NO_FILE = UINT32_MAX;
// Holds a header and the longest text, with room to spare for reading ahead.
constexpr std::size_t READ_BLOCK = 4 * MOST_LINE_TEXT;

constexpr const char* WRITE_FAILED = "Error: Unable to write a temp file";
constexpr const char* READ_FAILED = "Error: Unable to read a temp file";

char* put_varint(char* at, std::uint64_t value)
{
    while (value >= 0x80) {
        *at++ = static_cast<char>(value | 0x80);
        value >>= 7;
    }
    *at++ = static_cast<char>(value);
    return at;
}

// Small differences either way take one byte.
std::uint64_t zigzag(std::int64_t value)
{
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t unzigzag(std::uint64_t value)
{
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

void fail(line_spool& spool, diagnostics& diag, const char* subject)
{
    report_system_error(diag, severity::error, subject);
    spool.failed = true;
    spool.file.reset();
    spool.block.reset();
    spool.used = 0;
}

// A block for `limit` bytes and the record that goes past them, with the bytes after it
// that a reader may read.
std::unique_ptr<char[]> make_block(std::size_t limit)
{
    return std::make_unique_for_overwrite<char[]>(limit + MOST_HEADER + MOST_LINE_TEXT + SPOOL_READ_SLACK);
}

// Where no temporary file can be made (TMPDIR unusable, say) the records stay in memory,
// as a listing always could: the block grows to twice its size.
void grow_block(line_spool& spool)
{
    const std::size_t limit = spool.block_limit * 2;
    auto grown = make_block(limit);
    std::memcpy(grown.get(), spool.block.get(), spool.used);
    spool.block = std::move(grown);
    spool.block_limit = limit;
}

// Moves the block to the file, making the file first: all of it at the end, else as many
// whole block_limits as it holds, so that every write starts at a multiple of the limit in
// the file (the page cache then holds the file in large pieces), and what the last record
// left past them moves to the front.
void write_block(line_spool& spool, diagnostics& diag, bool all = false)
{
    if (!spool.file && !spool.in_memory) {
        spool.file.reset(open_temporary_file());
        spool.in_memory = !spool.file;
        // Whole blocks are written: a buffer of the stream's own would only split them.
        if (spool.file)
            std::setvbuf(spool.file.get(), nullptr, _IONBF, 0);
    }
    if (spool.in_memory) {
        grow_block(spool);
        return;
    }
    // A long text can leave more than one limit's worth: all whole limits go at once.
    const std::size_t size = all ? spool.used : spool.used / spool.block_limit * spool.block_limit;
    errno = 0;
    if (std::fwrite(spool.block.get(), 1, size, spool.file.get()) != size) {
        if (errno == 0)
            errno = EIO;
        fail(spool, diag, WRITE_FAILED);
        return;
    }
    spool.used -= size;
    std::memmove(spool.block.get(), spool.block.get() + size, spool.used);
}

// The number of a file, numbering it when it first appears. The file of the record before
// is the one asked for nearly always: its name's address tells it.
std::uint32_t file_number(line_spool& spool, std::string_view file)
{
    if (file.data() == spool.last_file_name && spool.last_file != NO_FILE)
        return spool.last_file;
    const auto [found, added] =
        spool.file_numbers.try_emplace(file.data(), static_cast<std::uint32_t>(spool.files.size()));
    if (added) {
        spool.files.push_back(file);
        spool.highest_lines.push_back(0);
    }
    return found->second;
}

// The text's leading blanks, up to what a tag counts.
std::size_t leading_blanks(std::string_view text)
{
    if (text.size() >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data(), 8);
        // Bits set at the first byte that is no blank, in the byte order of the memory.
        const std::uint64_t other = word ^ 0x2020202020202020u;
        if (other != 0 && std::endian::native == std::endian::little)
            return static_cast<std::size_t>(std::countr_zero(other)) / 8;
    }
    std::size_t blanks = 0;
    while (blanks < MOST_TAG_BLANKS && blanks < text.size() && text[blanks] == ' ')
        ++blanks;
    return blanks;
}

// The slot of a text shorter than a slot (and not empty): a hash of its size and of its
// first and last eight bytes (or fewer).
std::size_t text_slot(std::string_view text)
{
    const std::size_t size = text.size();
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (size >= 8) {
        std::memcpy(&first, text.data(), 8);
        std::memcpy(&last, text.data() + size - 8, 8);
    } else if (size >= 4) {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        std::memcpy(&a, text.data(), 4);
        std::memcpy(&b, text.data() + size - 4, 4);
        first = a;
        last = b;
    } else {
        first = static_cast<std::uint8_t>(text[0]) | static_cast<std::uint64_t>(static_cast<std::uint8_t>(text[size / 2])) << 8 |
                static_cast<std::uint64_t>(static_cast<std::uint8_t>(text[size - 1])) << 16;
    }
    const std::uint64_t hash = (first * 0x9E3779B97F4A7C15u) ^ (last * 0xC2B2AE3D27D4EB4Fu) ^ size;
    return static_cast<std::size_t>(hash >> 40) % SPOOL_TEXT_SLOTS;
}

bool fits_slot(std::size_t size)
{
    return size > 0 && size < SPOOL_SLOT_BYTES;
}

// Short texts (of 1 to 31 bytes) compared and copied in a few pieces of a fixed size, the
// first and the last of them overlapping as needed, rather than byte by byte.
template <typename Word>
void word_pair(const char* text, std::size_t size, Word& first, Word& last)
{
    std::memcpy(&first, text, sizeof(Word));
    std::memcpy(&last, text + size - sizeof(Word), sizeof(Word));
}

bool same_short_text(const char* a, const char* b, std::size_t size)
{
    if (size >= 16) {
        std::uint64_t a1, a2, a3, a4, b1, b2, b3, b4;
        word_pair(a, 16, a1, a2);
        word_pair(a + size - 16, 16, a3, a4);
        word_pair(b, 16, b1, b2);
        word_pair(b + size - 16, 16, b3, b4);
        return ((a1 ^ b1) | (a2 ^ b2) | (a3 ^ b3) | (a4 ^ b4)) == 0;
    }
    if (size >= 8) {
        std::uint64_t a1, a2, b1, b2;
        word_pair(a, size, a1, a2);
        word_pair(b, size, b1, b2);
        return ((a1 ^ b1) | (a2 ^ b2)) == 0;
    }
    if (size >= 4) {
        std::uint32_t a1, a2, b1, b2;
        word_pair(a, size, a1, a2);
        word_pair(b, size, b1, b2);
        return ((a1 ^ b1) | (a2 ^ b2)) == 0;
    }
    return a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1];
}

void copy_short_text(char* to, const char* from, std::size_t size)
{
    if (size >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}

// The text code and the text, or the slot that holds the text already.
char* put_text(spool_text_slots& slots, char* at, std::string_view text)
{
    const std::size_t size = text.size();
    if (fits_slot(size)) {
        const std::size_t slot = text_slot(text);
        std::array<char, SPOOL_SLOT_BYTES>& kept = slots.texts[slot];
        if (slots.sizes[slot] == size && same_short_text(kept.data(), text.data(), size))
            return put_varint(at, slot * 2 + 1);
        slots.sizes[slot] = static_cast<std::uint8_t>(size);
        copy_short_text(kept.data(), text.data(), size);
    }
    at = put_varint(at, size * 2);
    std::memcpy(at, text.data(), size);
    return at + size;
}

// `text` is the line's text without its leading `blanks`.
char* put_record(line_spool& spool, char* at, const line_record& record, std::size_t blanks, std::string_view text)
{
    const std::uint32_t file = file_number(spool, record.place.file);
    unsigned long& highest = spool.highest_lines[file];
    highest = std::max(highest, record.place.line);

    auto tag = static_cast<std::uint8_t>(blanks * BLANKS_UNIT);
    const bool follows = file == spool.last_file && record.segment == spool.last_segment &&
                         record.place.line == spool.last_line + 1 && record.start == spool.last_end;
    if (follows && record.length < 0x80) {
        // The usual record: the next line, its bytes after the last ones.
        at[0] = static_cast<char>(tag);
        at[1] = static_cast<char>(record.length);
        at += 2;
    } else {
        char* const tag_at = at++;
        if (file != spool.last_file) {
            tag |= FILE_CHANGES;
            at = put_varint(at, file);
        }
        if (record.segment != spool.last_segment) {
            tag |= SEGMENT_CHANGES;
            *at++ = static_cast<char>(record.segment);
        }
        if (record.place.line != spool.last_line + 1) {
            tag |= LINE_JUMPS;
            at = put_varint(at, zigzag(static_cast<std::int64_t>(record.place.line - (spool.last_line + 1))));
        }
        if (record.start != spool.last_end) {
            tag |= START_JUMPS;
            at = put_varint(at, zigzag(static_cast<std::int32_t>(record.start - spool.last_end)));
        }
        *tag_at = static_cast<char>(tag);
        at = put_varint(at, record.length);
    }
    at = put_text(*spool.slots, at, text);

    spool.last_file = file;
    spool.last_file_name = record.place.file.data();
    spool.last_line = record.place.line;
    spool.last_segment = record.segment;
    spool.last_end = record.start + record.length;
    return at;
}

// Reads unsigned varints from [at, end); `ok` turns false when one runs past the end.
struct varint_reader {
    const char* at;
    const char* end;
    bool ok = true;

    std::uint64_t next()
    {
        if (at != end && static_cast<std::uint8_t>(*at) < 0x80)
            return static_cast<std::uint8_t>(*at++);
        std::uint64_t value = 0;
        for (unsigned shift = 0; shift < 64 && at != end; shift += 7) {
            const auto byte = static_cast<std::uint8_t>(*at++);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if (byte < 0x80)
                return value;
        }
        ok = false;
        return 0;
    }
};

// Reads more of the file until at least `need` bytes are not decoded yet. 0 when they
// are there; else the reason: the system's, or EIO when the file has no more.
int refill(spool_reader& reader, std::size_t need)
{
    const line_spool& spool = *reader.spool;
    if (!spool.file)
        return EIO;
    if (!reader.buffer)
        reader.buffer = std::make_unique_for_overwrite<char[]>(READ_BLOCK + SPOOL_READ_SLACK);
    char* const buffer = reader.buffer.get();
    std::size_t size = static_cast<std::size_t>(reader.end - reader.next);
    if (size > 0) // nothing is read yet at the first refill
        std::memmove(buffer, reader.next, size);
    reader.next = buffer;
    reader.end = buffer + size;
    const int fd = fileno(spool.file.get());
    while (size < need) {
        const ssize_t got = pread(fd, buffer + size, READ_BLOCK - size, static_cast<off_t>(reader.file_offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0) {
            reader.file_ended = true;
            return EIO;
        }
        size += static_cast<std::size_t>(got);
        reader.end = buffer + size;
        reader.file_offset += static_cast<std::uint64_t>(got);
    }
    return 0;
}

bool is_segment(std::uint8_t value)
{
    return std::any_of(member_order.begin(), member_order.end(),
                       [value](segment_id id) { return static_cast<std::uint8_t>(id) == value; });
}

// Decodes the header of the record at `at`, against `last`, into `line` (all but its
// text), reading nothing at or past `end`: the header's size and in `code` the text code;
// 0 when the header runs past `end` or says what was never written.
std::size_t decode_header(const char* at, const char* end, std::size_t files, const spooled_line& last,
                          spooled_line& line, std::uint64_t& code)
{
    const std::uint32_t last_end = last.start + last.length;
    line.file = last.file;
    line.segment = last.segment;
    if (end - at >= 4) {
        const auto tag = static_cast<std::uint8_t>(at[0]);
        const auto length = static_cast<std::uint8_t>(at[1]);
        const auto low = static_cast<std::uint8_t>(at[2]);
        const auto high = static_cast<std::uint8_t>(at[3]);
        if ((tag & spool_detail::TAG_FLAGS) == 0 && length < 0x80 && (low < 0x80 || high < 0x80) && last.file != NO_FILE) {
            // The usual record: nothing changes but what the tag has no flag for, and the
            // text code takes a byte or two.
            line.blanks = tag / BLANKS_UNIT;
            line.line = last.line + 1;
            line.start = last_end;
            line.length = length;
            code = low < 0x80 ? low : (low & 0x7Fu) | std::uint64_t{high} << 7;
            return low < 0x80 ? 3 : 4;
        }
    }
    varint_reader in{at, end};
    bool ok = in.at != in.end;
    const std::uint8_t tag = ok ? static_cast<std::uint8_t>(*in.at++) : 0;
    line.blanks = tag / BLANKS_UNIT;
    if (tag & FILE_CHANGES) {
        const std::uint64_t file = in.next();
        ok = ok && file < files;
        line.file = static_cast<std::uint32_t>(file);
    }
    if (tag & SEGMENT_CHANGES) {
        const std::uint8_t segment = in.at != in.end ? static_cast<std::uint8_t>(*in.at++) : 0;
        ok = ok && is_segment(segment);
        line.segment = static_cast<segment_id>(segment);
    }
    line.line = last.line + 1 + (tag & LINE_JUMPS ? static_cast<unsigned long>(unzigzag(in.next())) : 0);
    line.start = last_end + (tag & START_JUMPS ? static_cast<std::uint32_t>(unzigzag(in.next())) : 0);
    line.length = static_cast<std::uint32_t>(in.next());
    code = in.next();
    ok = ok && in.ok && line.file != NO_FILE && ((code & 1) != 0 || code / 2 <= MOST_LINE_TEXT);
    return ok ? static_cast<std::size_t>(in.at - at) : 0;
}

spool_read read_failed(spool_reader& reader, diagnostics& diag, int error)
{
    errno = error;
    report_system_error(diag, severity::error, READ_FAILED);
    reader.left = 0;
    return spool_read::failed;
}

// The line's text as records keep it: no longer than MOST_LINE_TEXT, and its leading
// blanks (as many as a tag counts) taken off into `blanks`.
std::string_view record_text(std::string_view text, std::size_t& blanks)
{
    if (text.size() > MOST_LINE_TEXT)
        text.remove_suffix(text.size() - MOST_LINE_TEXT);
    blanks = leading_blanks(text);
    text.remove_prefix(blanks);
    return text;
}

// A record of `length` bytes and a text of `text_size`: one row, and one more for every
// further row of bytes.
void count_record(line_spool& spool, std::uint32_t length, std::size_t text_size)
{
    ++spool.count;
    spool.rows += length > LISTED_BYTES_PER_ROW ? (length - 1) / LISTED_BYTES_PER_ROW + 1 : 1;
    spool.text_bytes += text_size;
}

// False when the spool has failed now (reported).
bool spool_one(line_spool& spool, const line_record& record, std::size_t blanks, std::string_view text,
               diagnostics& diag)
{
    if (!spool.block) {
        spool.block = make_block(spool.block_limit);
        if (!spool.slots)
            spool.slots = std::make_unique<spool_text_slots>();
    }
    spool.used = static_cast<std::size_t>(put_record(spool, spool.block.get() + spool.used, record, blanks, text) -
                                          spool.block.get());
    count_record(spool, record.length, blanks + text.size());
    if (spool.used >= spool.block_limit)
        write_block(spool, diag);
    return !spool.failed;
}

} // namespace

void restart_spool(line_spool& spool)
{
    if (spool.slots)
        spool.slots->sizes.fill(0);
    spool.file.reset();
    spool.used = 0;
    spool.count = 0;
    spool.rows = 0;
    spool.text_bytes = 0;
    spool.files.clear();
    spool.highest_lines.clear();
    spool.file_numbers.clear();
    spool.last_file = NO_FILE;
    spool.last_file_name = nullptr;
    spool.last_line = 0;
    spool.last_segment = segment_id::text;
    spool.last_end = 0;
    spool.line.clear();
}

void spool_line(line_spool& spool, std::string_view text, diagnostics& diag)
{
    if (!spool.failed) {
        std::size_t blanks = 0;
        text = record_text(text, blanks);
        for (const line_record& record : spool.line)
            if (!spool_one(spool, record, blanks, text, diag))
                break;
    }
    spool.line.clear();
}

void spool_record(line_spool& spool, const line_record& record, std::string_view text, diagnostics& diag)
{
    if (spool.failed)
        return;
    std::size_t blanks = 0;
    text = record_text(text, blanks);
    // The usual record (see put_record), on a path of its own: the next line of the file,
    // its bytes right after the last ones.
    if (spool.last_file_name && record.place.file.data() == spool.last_file_name && record.segment == spool.last_segment &&
        record.place.line == spool.last_line + 1 && record.start == spool.last_end && record.length < 0x80) {
        char* const at = spool.block.get() + spool.used;
        at[0] = static_cast<char>(blanks * BLANKS_UNIT);
        at[1] = static_cast<char>(record.length);
        spool.used = static_cast<std::size_t>(put_text(*spool.slots, at + 2, text) - spool.block.get());
        count_record(spool, record.length, blanks + text.size());
        unsigned long& highest = spool.highest_lines[spool.last_file];
        highest = std::max(highest, record.place.line);
        spool.last_line = record.place.line;
        spool.last_end += record.length;
        if (spool.used >= spool.block_limit)
            write_block(spool, diag);
        return;
    }
    spool_one(spool, record, blanks, text, diag);
}

bool finish_spool(line_spool& spool, diagnostics& diag)
{
    if (spool.failed)
        return false;
    if (!spool.file)
        return true; // memory holds it all
    if (spool.used > 0)
        write_block(spool, diag, true);
    if (spool.failed)
        return false;
    errno = 0;
    if (std::fflush(spool.file.get()) != 0) {
        if (errno == 0)
            errno = EIO;
        fail(spool, diag, WRITE_FAILED);
        return false;
    }
    return true;
}

spool_reader read_spool(const line_spool& spool)
{
    spool_reader reader;
    reader.spool = &spool;
    reader.left = spool.count;
    reader.slots = std::make_unique<spool_text_slots>();
    if (!spool.file && spool.block) {
        reader.next = spool.block.get();
        reader.end = reader.next + spool.used;
    }
    return reader;
}

spool_read spool_detail::next_record(spool_reader& reader, diagnostics& diag)
{
    if (reader.left == 0)
        return spool_read::end;
    const bool more_in_file = reader.spool->file != nullptr;
    // The text handed out last may point into the buffer, which a read of the file moves:
    // it is no longer needed now.
    if (static_cast<std::size_t>(reader.end - reader.next) < MOST_HEADER && more_in_file && !reader.file_ended)
        refill(reader, MOST_HEADER); // near the end fewer bytes are left, which is no error yet
    spooled_line line;
    std::uint64_t code = 0;
    const std::size_t header = decode_header(reader.next, reader.end, reader.spool->files.size(), reader.line, line, code);
    spool_text_slots& slots = *reader.slots;
    const bool in_slot = (code & 1) != 0;
    const std::size_t text_size = in_slot ? 0 : static_cast<std::size_t>(code / 2);
    // The file ends early or holds what was never written to it.
    if (header == 0 || (in_slot && (code / 2 >= SPOOL_TEXT_SLOTS || slots.sizes[code / 2] == 0)))
        return read_failed(reader, diag, EIO);
    if (static_cast<std::size_t>(reader.end - reader.next) < header + text_size) {
        const int error = more_in_file ? refill(reader, header + text_size) : EIO;
        if (error != 0)
            return read_failed(reader, diag, error);
    }
    const char* const at = reader.next;
    if (in_slot) {
        const std::size_t slot = static_cast<std::size_t>(code / 2);
        line.text = std::string_view(slots.texts[slot].data(), slots.sizes[slot]);
    } else {
        line.text = std::string_view(at + header, text_size);
        // The slack after the text lets the slot take a whole slot's bytes.
        if (fits_slot(text_size)) {
            const std::size_t slot = text_slot(line.text);
            slots.sizes[slot] = static_cast<std::uint8_t>(text_size);
            std::memcpy(slots.texts[slot].data(), line.text.data(), SPOOL_SLOT_BYTES);
        }
    }
    reader.next = at + header + text_size;
    --reader.left;
    reader.line = line;
    return spool_read::record;
}

} // namespace kestrel
