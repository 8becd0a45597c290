#include "assembler/formats/listing_writer.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/object.hpp"

#include <algorithm>
#include <cstdio>

namespace kestrel {

namespace {

constexpr std::uint32_t BYTES_PER_ROW = 8;
constexpr std::size_t BYTE_COLUMN_WIDTH = 3 * BYTES_PER_ROW;

std::string place_text(const source_place& place)
{
    return std::string(place.file) + ":" + std::to_string(place.line) + ":";
}

void append_row(std::string& out, std::size_t place_width, const std::string& place, segment_id id,
                std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count, std::string_view text)
{
    out += place;
    out.append(place_width - place.size(), ' ');
    char head[32];
    std::snprintf(head, sizeof head, " %-4s %06X ", segment_name(id), static_cast<unsigned>(address));
    out += head;
    std::size_t written = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned>(bytes[i]));
        out += hex;
        written += 3;
    }
    if (!text.empty()) {
        out.append(BYTE_COLUMN_WIDTH - written + 2, ' ');
        out += text;
    }
    out += '\n';
}

} // namespace

std::string listing_text(const object& obj)
{
    const source_tracking& sources = obj.ctx.sources;
    std::size_t place_width = 0;
    for (const line_record& record : sources.records)
        place_width = std::max(place_width, place_text(record.place).size());

    std::string out;
    for (const line_record& record : sources.records) {
        const std::string place = place_text(record.place);
        const std::string_view text(sources.texts.data() + record.text_begin, record.text_length);
        const std::vector<std::uint8_t> bytes =
            bytes_in_range(segment_of(obj, record.segment).content, record.start, record.length);
        std::uint32_t done = 0;
        do {
            const std::uint32_t count = std::min(BYTES_PER_ROW, record.length - done);
            append_row(out, place_width, done == 0 ? place : std::string(), record.segment, record.start + done,
                       bytes.data() + done, count, done == 0 ? text : std::string_view());
            done += count;
        } while (done < record.length);
    }
    return out;
}

} // namespace kestrel
