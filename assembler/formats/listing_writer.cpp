#include "assembler/formats/listing_writer.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/spooled_records.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

namespace kestrel {

namespace {

constexpr std::uint32_t BYTES_PER_ROW = 8;
constexpr std::size_t BYTE_COLUMN_WIDTH = 3 * BYTES_PER_ROW;
constexpr std::size_t BLOCK_SIZE = 1 << 16;
// A row beside its place and text: " TEXT 00008000 " and the byte column, the blanks
// before the text, and the line feed.
constexpr std::size_t ROW_FRAME = 16 + BYTE_COLUMN_WIDTH + 2 + 1;
// Columns of blanks, places and short texts are copied in pieces of this size, which may
// run past the end of what they fill: a row asks for this much room beyond its own size.
constexpr std::size_t COPY_PIECE = 32;
constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
constexpr char BLANKS[COPY_PIECE + 1] = "                                ";
static_assert(BYTE_COLUMN_WIDTH + 2 <= COPY_PIECE);
static_assert(SPOOL_READ_SLACK >= COPY_PIECE);

// Rows are made straight into a block, which goes out whenever the next row might not
// fit in what is left of it.
struct row_block {
    std::FILE* out = nullptr;
    std::vector<char> bytes;
    std::size_t used = 0;
};

// Room for `size` more bytes; the block grows only for a row longer than it.
char* room(row_block& block, std::size_t size)
{
    if (block.bytes.size() - block.used < size) {
        if (block.used > 0)
            std::fwrite(block.bytes.data(), 1, block.used, block.out);
        block.used = 0;
        if (block.bytes.size() < size)
            block.bytes.resize(size);
    }
    return block.bytes.data() + block.used;
}

std::size_t decimal_digits(unsigned long value)
{
    std::size_t digits = 1;
    for (unsigned long power = 10; digits < 20 && value >= power; power *= 10)
        ++digits;
    return digits;
}

// The widest place of all records: the longest line number of each file's name.
std::size_t widest_place(const line_spool& spool)
{
    std::size_t width = 0;
    for (std::size_t file = 0; file < spool.files.size(); ++file)
        width = std::max(width, spool.files[file].size() + 1 + decimal_digits(spool.highest_lines[file]) + 1);
    return width;
}

// `count` blanks, copied in pieces that may run past them.
char* put_blanks(char* at, std::size_t count)
{
    for (std::size_t done = 0; done < count; done += COPY_PIECE)
        std::memcpy(at + done, BLANKS, COPY_PIECE);
    return at + count;
}

// "file:line:" padded with blanks to `width`.
char* put_place(char* at, std::string_view file, unsigned long line, std::size_t width)
{
    at = std::copy(file.begin(), file.end(), at);
    *at++ = ':';
    const std::size_t digits = decimal_digits(line);
    for (std::size_t i = digits; i > 0; --i, line /= 10)
        at[i - 1] = static_cast<char>('0' + line % 10);
    at += digits;
    *at++ = ':';
    const std::size_t used = file.size() + digits + 2;
    return std::fill_n(at, width - used, ' ');
}

// The place column of the last row that had one. Rows mostly follow each other a line or
// a few lines apart in one file, so the column is kept and its line number counted up in
// place.
struct place_column {
    std::vector<char> text; // "file:line:" padded to the width
    std::uint32_t file = 0; // the file's number in the spool
    std::size_t name_size = 0;
    unsigned long line = 0;
    std::size_t digits_end = 0; // one past the line number's last digit
    bool valid = false;
};

// Adds `step` (at most 9) to the decimal line number ending at `column.digits_end`, in the
// column and in `copy`, a copy of the column made before; false when the number grows by
// a digit, which moves the rest of the column. (The copy is made first and mended after:
// reading the column back right after changing a digit of it would wait for that store.)
bool count_up(place_column& column, char* copy, unsigned step)
{
    for (std::size_t at = column.digits_end; at > column.name_size + 1; --at) {
        char& digit = column.text[at - 1];
        const unsigned sum = static_cast<unsigned>(digit - '0') + step;
        step = sum >= 10 ? 1 : 0;
        digit = static_cast<char>('0' + sum - 10 * step);
        copy[at - 1] = digit;
        if (step == 0)
            return true;
    }
    return false;
}

char* copy_column(char* at, const place_column& column, std::size_t width)
{
    if (width <= COPY_PIECE)
        std::memcpy(at, column.text.data(), COPY_PIECE);
    else
        std::memcpy(at, column.text.data(), width);
    return at;
}

char* put_place_column(char* at, place_column& column, const line_spool& spool, const spooled_line& row,
                       std::size_t width)
{
    const bool same_file = column.valid && row.file == column.file;
    if (same_file && row.line == column.line)
        return copy_column(at, column, width) + width;
    if (same_file && row.line > column.line && row.line - column.line <= 9) {
        copy_column(at, column, width);
        const auto step = static_cast<unsigned>(row.line - column.line);
        column.line = row.line;
        if (count_up(column, at, step))
            return at + width;
    }
    const std::string_view file = spool.files[row.file];
    column.text.resize(std::max(width, COPY_PIECE));
    put_place(column.text.data(), file, row.line, width);
    column.file = row.file;
    column.name_size = file.size();
    column.line = row.line;
    column.digits_end = file.size() + 1 + decimal_digits(row.line);
    column.valid = true;
    return copy_column(at, column, width) + width;
}

// " XX" of every byte value, and a spare character so that each is copied as four.
using byte_texts = std::array<std::array<char, 4>, 256>;

constexpr byte_texts make_byte_texts()
{
    byte_texts texts{};
    for (std::size_t value = 0; value < texts.size(); ++value)
        texts[value] = {' ', HEX_DIGITS[value >> 4], HEX_DIGITS[value & 0xF], ' '};
    return texts;
}

constexpr byte_texts BYTE_TEXTS = make_byte_texts();

// " %-4s " of every segment, by its slot in member_order, and two spare characters so
// that each is copied as eight.
using segment_columns = std::array<std::array<char, 8>, member_order.size()>;

segment_columns make_segment_columns()
{
    segment_columns columns{};
    for (std::size_t slot = 0; slot < columns.size(); ++slot) {
        const std::string_view name = segment_name(member_order[slot]);
        columns[slot].fill(' ');
        std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 4), columns[slot].begin() + 1);
    }
    return columns;
}

// The eight hex digits of `value` as eight characters in memory order, the first digit
// first: each nibble is spread to a byte of its own, and all eight are made digits at once.
std::uint64_t hex_characters(std::uint32_t value)
{
    std::uint64_t nibbles = value;
    nibbles = (nibbles | nibbles << 16) & 0x0000FFFF0000FFFFu;
    nibbles = (nibbles | nibbles << 8) & 0x00FF00FF00FF00FFu;
    nibbles = (nibbles | nibbles << 4) & 0x0F0F0F0F0F0F0F0Fu; // byte i holds nibble i
    const std::uint64_t letters = ((nibbles + 0x0606060606060606u) >> 4) & 0x0101010101010101u;
    const std::uint64_t characters = nibbles + 0x3030303030303030u + letters * ('A' - '0' - 10);
    // Nibble 7 is the first digit: in memory order it must come first.
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(characters);
    else
        return characters;
}

// " %-4s %06X " of the segment and the address. Eight characters are stored for the
// segment and eight for the digits, which the characters after them overwrite.
char* put_segment_and_address(char* at, const segment_columns& columns, segment_id id, std::uint32_t address)
{
    std::memcpy(at, columns[segment_slot(id)].data(), 8);
    at += 6;
    const unsigned digits = address < 0x1000000 ? 6 : address < 0x10000000 ? 7 : 8;
    std::uint64_t characters = hex_characters(address);
    // Leave out the leading digits beyond `digits`, which are zeros.
    const unsigned skipped = 8 * (8 - digits);
    if constexpr (std::endian::native == std::endian::little)
        characters >>= skipped;
    else
        characters <<= skipped;
    std::memcpy(at, &characters, 8);
    at += digits;
    *at++ = ' ';
    return at;
}

// " XX" for each of the eight bytes from `bytes`: the column is always filled whole, and
// what a shorter row does not use is overwritten by what follows its bytes.
char* put_byte_column(char* at, const std::uint8_t* bytes)
{
    for (std::uint32_t i = 0; i < BYTES_PER_ROW; ++i)
        std::memcpy(at + 3 * i, BYTE_TEXTS[bytes[i]].data(), 4);
    return at;
}

// The text, which may be read SPOOL_READ_SLACK bytes past its end.
char* put_text(char* at, std::string_view text)
{
    if (text.size() <= COPY_PIECE)
        std::memcpy(at, text.data(), COPY_PIECE);
    else
        std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// Reads a segment's final bytes row by row, keeping the run the last row came from,
// since the next row's bytes are nearly always in it.
struct byte_cursor {
    const byte_store* store = nullptr;
    const std::uint8_t* data = nullptr; // the run's bytes
    std::uint64_t start = 0;            // the addresses the run covers
    std::uint64_t end = 0;
};

// A row's bytes: where `count` bytes from `start` are, in a run or else copied to `spare`.
// Eight bytes from there may be read; those past `count` mean nothing.
const std::uint8_t* row_bytes(byte_cursor& cursor, const byte_store& store, std::uint32_t start,
                              std::uint32_t count, std::uint8_t* spare)
{
    if (cursor.store != &store || start < cursor.start || start >= cursor.end) {
        cursor.store = &store;
        cursor.data = nullptr;
        cursor.start = cursor.end = 0;
        auto after = store.runs.upper_bound(start);
        if (after != store.runs.begin()) {
            const auto run = std::prev(after);
            cursor.data = run->second.data();
            cursor.start = run->first;
            cursor.end = run->first + std::uint64_t{run->second.size()};
        }
    }
    if (start >= cursor.start && start + std::uint64_t{BYTES_PER_ROW} <= cursor.end)
        return cursor.data + (start - cursor.start);
    if (start >= cursor.start && start + std::uint64_t{count} <= cursor.end)
        std::memcpy(spare, cursor.data + (start - cursor.start), count);
    else
        copy_bytes_in_range(store, start, count, spare);
    return spare;
}

struct listing_state {
    row_block block;
    byte_cursor cursor;
    place_column place;
    segment_columns columns = make_segment_columns();
    std::size_t width = 0;
};

// The rows of one record.
void put_rows(listing_state& state, const object& obj, const line_spool& spool, const spooled_line& record)
{
    const byte_store& content = segment_of(obj, record.segment).content;
    const std::string_view text = record.text;
    std::uint8_t spare[BYTES_PER_ROW] = {};
    std::uint32_t done = 0;
    do {
        const std::uint32_t count = std::min(BYTES_PER_ROW, record.length - done);
        const std::uint8_t* bytes = row_bytes(state.cursor, content, record.start + done, count, spare);
        char* const start = room(state.block, state.width + ROW_FRAME + record.blanks + text.size() + COPY_PIECE);
        char* at = done == 0 ? put_place_column(start, state.place, spool, record, state.width)
                             : put_blanks(start, state.width);
        at = put_segment_and_address(at, state.columns, record.segment, record.start + done);
        at = put_byte_column(at, bytes) + 3 * count;
        if (done == 0 && record.blanks + text.size() > 0)
            at = put_text(put_blanks(at, BYTE_COLUMN_WIDTH - 3 * count + 2 + record.blanks), text);
        *at++ = '\n';
        state.block.used += static_cast<std::size_t>(at - start);
        done += count;
    } while (done < record.length);
}

} // namespace

bool write_listing(const object& obj, std::FILE* out)
{
    line_spool& spool = obj.ctx.sources.listing;
    if (!finish_spool(spool, obj.ctx.diag))
        return false;
    listing_state state;
    state.width = widest_place(spool);
    state.block.out = out;
    state.block.bytes.resize(BLOCK_SIZE);
    spool_reader reader = read_spool(spool);
    spool_read got;
    while ((got = next_spooled(reader, obj.ctx.diag)) == spool_read::lines)
        for (std::size_t i = 0; i < reader.count; ++i)
            put_rows(state, obj, spool, reader.lines[i]);
    if (state.block.used > 0)
        std::fwrite(state.block.bytes.data(), 1, state.block.used, out);
    return got == spool_read::end;
}

} // namespace kestrel
