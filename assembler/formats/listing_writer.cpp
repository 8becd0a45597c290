#include "assembler/formats/listing_writer.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/spooled_records.hpp"

#include <algorithm>
#include <array>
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
// Columns of blanks and places are copied in pieces of this size, which may run past the
// end of what they fill: a row asks for this much room beyond its own size.
constexpr std::size_t COPY_PIECE = 32;
constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
constexpr char BLANKS[COPY_PIECE + 1] = "                                ";
static_assert(BYTE_COLUMN_WIDTH + 2 <= COPY_PIECE);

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

// The place column of the last row that had one. Rows mostly follow each other line by
// line in one file, so the column is kept and its line number counted up in place.
struct place_column {
    std::vector<char> text; // "file:line:" padded to the width
    std::uint32_t file = 0; // the file's number in the spool
    std::size_t name_size = 0;
    unsigned long line = 0;
    std::size_t digits_end = 0; // one past the line number's last digit
    bool valid = false;
};

// Adds one to the decimal line number ending at `column.digits_end`, in the column and in
// `copy`, a copy of the column made before; false when the number grows by a digit,
// which moves the rest of the column. (The copy is made first and mended after: reading
// the column back right after changing a digit of it would wait for that store.)
bool count_up(place_column& column, char* copy)
{
    for (std::size_t at = column.digits_end; at > column.name_size + 1; --at) {
        char& digit = column.text[at - 1];
        digit = digit == '9' ? '0' : static_cast<char>(digit + 1);
        copy[at - 1] = digit;
        if (digit != '0')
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
    if (same_file && row.line == column.line + 1) {
        copy_column(at, column, width);
        column.line = row.line;
        if (count_up(column, at))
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

// " %-4s " of every segment, by its slot in member_order.
using segment_columns = std::array<std::array<char, 6>, member_order.size()>;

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

// " %-4s %06X " of the segment and the address.
char* put_segment_and_address(char* at, const segment_columns& columns, segment_id id, std::uint32_t address)
{
    const std::array<char, 6>& column = columns[segment_slot(id)];
    at = std::copy(column.begin(), column.end(), at);
    const unsigned digits = address < 0x1000000 ? 6 : address < 0x10000000 ? 7 : 8;
    // Two digits at a time from the byte texts, from the last pair back.
    for (unsigned i = digits; i >= 2; i -= 2, address >>= 8)
        std::memcpy(at + i - 2, BYTE_TEXTS[address & 0xFF].data() + 1, 2);
    if (digits & 1)
        at[0] = HEX_DIGITS[address & 0xF];
    at += digits;
    *at++ = ' ';
    return at;
}

// `blanks` blanks, then the text (the blanks are copied in pieces that may run past them).
char* put_text(char* at, std::size_t blanks, std::string_view text)
{
    for (std::size_t done = 0; done < blanks; done += COPY_PIECE)
        std::memcpy(at + done, BLANKS, COPY_PIECE);
    at += blanks;
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// Reads a segment's final bytes row by row, keeping the run the last row came from,
// since the next row's bytes are nearly always in it.
struct byte_cursor {
    const byte_store* store = nullptr;
    byte_run_map::const_iterator run{};
    bool has_run = false;
};

void read_row(byte_cursor& cursor, const byte_store& store, std::uint32_t start, std::uint32_t count,
              std::uint8_t* out)
{
    if (cursor.store != &store) {
        cursor.store = &store;
        cursor.has_run = false;
    }
    if (!cursor.has_run || start < cursor.run->first ||
        std::uint64_t{start} + count > cursor.run->first + std::uint64_t{cursor.run->second.size()}) {
        auto after = store.runs.upper_bound(start);
        cursor.has_run = after != store.runs.begin();
        if (cursor.has_run)
            cursor.run = std::prev(after);
    }
    if (cursor.has_run && start >= cursor.run->first &&
        std::uint64_t{start} + count <= cursor.run->first + std::uint64_t{cursor.run->second.size()}) {
        std::memcpy(out, cursor.run->second.data() + (start - cursor.run->first), count);
        return;
    }
    copy_bytes_in_range(store, start, count, out);
}

} // namespace

bool write_listing(const object& obj, std::FILE* out)
{
    line_spool& spool = obj.ctx.sources.listing;
    if (!finish_spool(spool, obj.ctx.diag))
        return false;
    const std::size_t width = widest_place(spool);

    row_block block;
    block.out = out;
    block.bytes.resize(BLOCK_SIZE);
    byte_cursor cursor;
    place_column place;
    const segment_columns columns = make_segment_columns();
    std::uint8_t bytes[BYTES_PER_ROW];
    spool_reader reader = read_spool(spool);
    const spooled_line& record = reader.line;
    spool_read got;
    segment_id segment = segment_id::text;
    const byte_store* content = &segment_of(obj, segment).content;
    while ((got = next_spooled(reader, obj.ctx.diag)) == spool_read::line) {
        const std::string_view text = record.text;
        if (record.segment != segment) {
            segment = record.segment;
            content = &segment_of(obj, segment).content;
        }
        std::uint32_t done = 0;
        do {
            const std::uint32_t count = std::min(BYTES_PER_ROW, record.length - done);
            read_row(cursor, *content, record.start + done, count, bytes);
            char* const start = room(block, width + ROW_FRAME + record.blanks + text.size() + COPY_PIECE);
            char* at = done == 0 ? put_place_column(start, place, spool, record, width) : std::fill_n(start, width, ' ');
            at = put_segment_and_address(at, columns, record.segment, record.start + done);
            // The fourth character of each copy lands where the next byte or the frame after
            // the byte column goes, always inside the room asked for.
            for (std::uint32_t i = 0; i < count; ++i, at += 3)
                std::memcpy(at, BYTE_TEXTS[bytes[i]].data(), 4);
            if (done == 0 && record.blanks + text.size() > 0)
                at = put_text(at, BYTE_COLUMN_WIDTH - 3 * count + 2 + record.blanks, text);
            *at++ = '\n';
            block.used += static_cast<std::size_t>(at - start);
            done += count;
        } while (done < record.length);
    }
    if (block.used > 0)
        std::fwrite(block.bytes.data(), 1, block.used, out);
    return got == spool_read::end;
}

} // namespace kestrel
