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

constexpr std::uint32_t BYTES_PER_ROW = LISTED_BYTES_PER_ROW;
constexpr std::size_t BYTE_COLUMN_WIDTH = 3 * BYTES_PER_ROW;
// Large enough that writes are few, small enough to stay in the cache while it fills.
constexpr std::size_t BLOCK_SIZE = 1 << 19;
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

// Rows are made straight into a block. The block goes out BLOCK_SIZE bytes at a time, so
// that every write starts at a multiple of it in the file: the page cache then holds the
// file in large pieces, which are cheaper to fill and to free. Rows run on past the block
// into ROW_SLACK; what they left past it moves to the front once the block is out.
constexpr std::size_t ROW_SLACK = 1 << 12;

struct row_block {
    std::FILE* out = nullptr;
    std::vector<char> bytes;
    std::size_t used = 0;
};

// Writes the whole blocks the rows fill, and grows the block for a row longer than its
// slack. Out of line, so that room() stays small enough to be inlined into every row.
[[gnu::noinline]] void make_room(row_block& block, std::size_t size)
{
    const std::size_t written = block.used / BLOCK_SIZE * BLOCK_SIZE;
    if (written > 0) {
        std::fwrite(block.bytes.data(), 1, written, block.out);
        block.used -= written;
        std::memmove(block.bytes.data(), block.bytes.data() + written, block.used);
    }
    if (block.bytes.size() - block.used < size)
        block.bytes.resize(block.used + size);
}

// Room for `size` more bytes.
char* room(row_block& block, std::size_t size)
{
    if (block.bytes.size() - block.used < size) [[unlikely]]
        make_room(block, size);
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
    std::memcpy(at, BLANKS, COPY_PIECE);
    for (std::size_t done = COPY_PIECE; done < count; done += COPY_PIECE)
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
    std::vector<char> text;          // "file:line:" padded to the width
    std::uint32_t file = UINT32_MAX; // the file's number in the spool; none yet
    std::size_t name_size = 0;
    unsigned long line = 0;
    std::size_t digits_end = 0; // one past the line number's last digit
};

// Adds `step` (at most 9) to the decimal line number ending at `column.digits_end`, in the
// column and in `copy`, a copy of the column made before; false when the number grows by
// a digit, which moves the rest of the column. (The copy is made first and mended after:
// reading the column back right after changing a digit of it would wait for that store.)
bool count_up(place_column& column, char* copy, unsigned step)
{
    std::size_t at = column.digits_end - 1;
    unsigned sum = static_cast<unsigned>(column.text[at] - '0') + step;
    while (sum >= 10) {
        column.text[at] = copy[at] = static_cast<char>('0' + sum - 10);
        if (at == column.name_size + 1)
            return false;
        --at;
        sum = static_cast<unsigned>(column.text[at] - '0') + 1;
    }
    column.text[at] = copy[at] = static_cast<char>('0' + sum);
    return true;
}

// The column, in pieces that may run past it (the column's text has room for them).
char* copy_column(char* at, const place_column& column, std::size_t width)
{
    const char* const text = column.text.data();
    std::memcpy(at, text, COPY_PIECE);
    for (std::size_t done = COPY_PIECE; done < width; done += COPY_PIECE)
        std::memcpy(at + done, text + done, COPY_PIECE);
    return at;
}

char* put_place_column(char* at, place_column& column, const line_spool& spool, const spooled_line& row,
                       std::size_t width)
{
    // Lines before the column's own make a step too large as well.
    const unsigned long step = row.line - column.line;
    if (row.file == column.file && step <= 9) {
        copy_column(at, column, width);
        if (step == 0 || count_up(column, at, static_cast<unsigned>(step))) {
            column.line = row.line;
            return at + width;
        }
    }
    const std::string_view file = spool.files[row.file];
    column.text.resize((width / COPY_PIECE + 1) * COPY_PIECE);
    put_place(column.text.data(), file, row.line, width);
    column.file = row.file;
    column.name_size = file.size();
    column.line = row.line;
    column.digits_end = file.size() + 1 + decimal_digits(row.line);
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

// The seven or eight digits of an address from $1000000 on, and a blank.
char* put_long_address(char* at, std::uint32_t address)
{
    const unsigned digits = address < 0x10000000 ? 7 : 8;
    std::uint64_t characters = hex_characters(address);
    // Leave out the leading digit beyond `digits`, a zero.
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

// " %-4s %06X " of the segment (`column`, from segment_columns) and the address. Eight
// characters are stored for the segment, which the digits after it overwrite.
char* put_segment_and_address(char* at, const char* column, std::uint32_t address)
{
    std::memcpy(at, column, 8);
    at += 6;
    if (address >= 0x1000000)
        return put_long_address(at, address);
    // Two digits at a time from the byte texts.
    std::memcpy(at, BYTE_TEXTS[address >> 16].data() + 1, 2);
    std::memcpy(at + 2, BYTE_TEXTS[(address >> 8) & 0xFF].data() + 1, 2);
    std::memcpy(at + 4, BYTE_TEXTS[address & 0xFF].data() + 1, 2);
    at[6] = ' ';
    return at + 7;
}

// " XX" for each of the eight bytes from `bytes`: the column is always filled whole, and
// what a shorter row does not use is overwritten by what follows its bytes.
char* put_byte_column(char* at, const std::uint8_t* bytes)
{
    for (std::uint32_t i = 0; i < BYTES_PER_ROW; ++i)
        std::memcpy(at + 3 * i, BYTE_TEXTS[bytes[i]].data(), 4);
    return at;
}

// The text; one that fits a piece is copied as a whole piece from its start, as the
// spool lets its texts be read (SPOOL_READ_SLACK).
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
    std::uint64_t start = 0;            // the address of the first
    std::uint64_t size = 0;
};

// Whether `count` bytes from `offset` are in the run: an offset that wrapped below its
// start is larger than any size.
bool in_run(const byte_cursor& cursor, std::uint64_t offset, std::uint64_t count)
{
    return offset <= cursor.size && count <= cursor.size - offset;
}

// row_bytes for a row whose bytes are not all in the cursor's run: another run, or
// addresses no run covers.
const std::uint8_t* bytes_elsewhere(byte_cursor& cursor, const byte_store& store, std::uint32_t start,
                                    std::uint32_t count, std::uint8_t* spare)
{
    std::uint64_t offset = start - cursor.start;
    if (cursor.store != &store || offset >= cursor.size) {
        cursor.store = &store;
        cursor.data = nullptr;
        cursor.start = cursor.size = 0;
        auto after = store.runs.upper_bound(start);
        if (after != store.runs.begin()) {
            const auto run = std::prev(after);
            cursor.data = run->second.data();
            cursor.start = run->first;
            cursor.size = run->second.size();
        }
        offset = start - cursor.start;
        if (in_run(cursor, offset, BYTES_PER_ROW))
            return cursor.data + offset;
    }
    if (count > 0 && in_run(cursor, offset, count)) // an empty run has no bytes to copy from
        std::memcpy(spare, cursor.data + offset, count);
    else
        copy_bytes_in_range(store, start, count, spare);
    return spare;
}

// A row's bytes: where `count` bytes from `start` are, in a run or else copied to `spare`.
// Eight bytes from there may be read; those past `count` mean nothing.
const std::uint8_t* row_bytes(byte_cursor& cursor, const byte_store& store, std::uint32_t start,
                              std::uint32_t count, std::uint8_t* spare)
{
    const std::uint64_t offset = start - cursor.start;
    if (cursor.store == &store && in_run(cursor, offset, BYTES_PER_ROW))
        return cursor.data + offset;
    return bytes_elsewhere(cursor, store, start, count, spare);
}

struct listing_state {
    const object* obj = nullptr;
    const line_spool* spool = nullptr;
    row_block block;
    byte_cursor cursor;
    place_column place;
    segment_columns columns = make_segment_columns();
    std::size_t width = 0;
    // The segment of the last record, its bytes and its column.
    segment_id segment = segment_id::text;
    const byte_store* content = nullptr;
    const char* segment_column = nullptr;
};

void select_row_segment(listing_state& state, segment_id id)
{
    state.segment = id;
    state.content = &segment_of(*state.obj, id).content;
    state.segment_column = state.columns[segment_slot(id)].data();
}

// The rows after the first of a record of more than eight bytes, from the address
// `done` bytes in: each the address and eight bytes, or what is left.
void put_further_rows(listing_state& state, const spooled_line& record, std::uint32_t done)
{
    std::uint8_t spare[BYTES_PER_ROW] = {};
    for (; done < record.length; done += BYTES_PER_ROW) {
        const std::uint32_t count = std::min(BYTES_PER_ROW, record.length - done);
        const std::uint32_t address = record.start + done;
        const std::uint8_t* bytes = row_bytes(state.cursor, *state.content, address, count, spare);
        char* const start = room(state.block, state.width + ROW_FRAME + COPY_PIECE);
        char* at = put_segment_and_address(put_blanks(start, state.width), state.segment_column, address);
        at = put_byte_column(at, bytes) + 3 * count;
        *at++ = '\n';
        state.block.used += static_cast<std::size_t>(at - start);
    }
}

// The rows of one record: the first with its place and text, then one for every further
// eight bytes.
void put_rows(listing_state& state, const spooled_line& record)
{
    if (record.segment != state.segment)
        select_row_segment(state, record.segment);
    const std::string_view text = record.text;
    std::uint8_t spare[BYTES_PER_ROW] = {};
    const std::uint32_t count = std::min(BYTES_PER_ROW, record.length);
    const std::uint8_t* bytes = row_bytes(state.cursor, *state.content, record.start, count, spare);
    char* const start = room(state.block, state.width + ROW_FRAME + record.blanks + text.size() + COPY_PIECE);
    char* at = put_place_column(start, state.place, *state.spool, record, state.width);
    at = put_segment_and_address(at, state.segment_column, record.start);
    at = put_byte_column(at, bytes) + 3 * count;
    if (record.blanks + text.size() > 0)
        at = put_text(put_blanks(at, BYTE_COLUMN_WIDTH - 3 * count + 2 + record.blanks), text);
    *at++ = '\n';
    state.block.used += static_cast<std::size_t>(at - start);
    if (record.length > BYTES_PER_ROW)
        put_further_rows(state, record, BYTES_PER_ROW);
}

} // namespace

std::uint64_t most_listing_bytes(const object& obj)
{
    // A row takes at most its place and ROW_FRAME; a record's first row adds the blanks
    // before its text and the text.
    const line_spool& spool = obj.ctx.sources.listing;
    return spool.rows * (widest_place(spool) + ROW_FRAME) + spool.text_bytes;
}

bool write_listing(const object& obj, std::FILE* out)
{
    line_spool& spool = obj.ctx.sources.listing;
    if (!finish_spool(spool, obj.ctx.diag))
        return false;
    listing_state state;
    state.obj = &obj;
    state.spool = &spool;
    state.width = widest_place(spool);
    state.block.out = out;
    // Each block is one write: a buffer of the stream's own would only copy it once more.
    std::setvbuf(out, nullptr, _IONBF, 0);
    state.block.bytes.resize(BLOCK_SIZE + ROW_SLACK);
    select_row_segment(state, segment_id::text);
    spool_reader reader = read_spool(spool);
    spool_read got;
    while ((got = next_spooled(reader, obj.ctx.diag)) == spool_read::record)
        put_rows(state, reader.line);
    if (state.block.used > 0)
        std::fwrite(state.block.bytes.data(), 1, state.block.used, out);
    return got == spool_read::end;
}

} // namespace kestrel
