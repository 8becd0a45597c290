// The listing of sources read line by line: the rows of several inputs and a header, with
// bytes that fixups fill in only at the end of the pass, are the same whether the line
// records stayed in memory or went through the temporary file. Rows of many generated
// records are what a plain formatter makes of them, and lines followed as one run of
// bytes list as lines recorded statement by statement do.
#include "writer_fixture.hpp"
#include "../object/line_sample.hpp"

#include "assembler/driver/line_reader.hpp"
#include "assembler/driver/side_files.hpp"
#include "assembler/formats/listing_writer.hpp"
#include "assembler/object/spooled_records.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace kestrel {
namespace {

using testing::captured_stream;

constexpr int CHAIN = 1200; // lines of a.s, so that line numbers grow to four digits

// a.s: every line calls the next line's label, the last one a label of lib/b.s, whose
// header part refers back into a.s.
std::string chain_source()
{
    std::string text;
    for (int i = 0; i < CHAIN; ++i)
        text += "l" + std::to_string(i) + ": jsr l" + std::to_string(i + 1) + "\n";
    return text;
}

const std::string SECOND_SOURCE = "l1200: rts\n"
                                  "# 5 \"lib/defs.h\"\n"
                                  " .word l0, l1199\n";

// A row as "%-*s TEXT %06X " and " %02X" for each byte, padded, and the text.
std::string row(const std::string& place, std::uint32_t address, const std::vector<unsigned>& bytes,
                const std::string& text)
{
    char head[64];
    std::snprintf(head, sizeof head, "%-13s TEXT %06X ", place.c_str(), address);
    std::string line = head;
    for (unsigned value : bytes) {
        char byte[8];
        std::snprintf(byte, sizeof byte, " %02X", value);
        line += byte;
    }
    line += std::string(3 * (8 - bytes.size()) + 2, ' ') + text + "\n";
    return line;
}

std::string expected_listing()
{
    std::string text;
    for (unsigned i = 0; i < CHAIN; ++i) {
        const unsigned target = 3 * (i + 1);
        text += row("a.s:" + std::to_string(i + 1) + ":", 3 * i, {0x20, target & 0xFF, target >> 8},
                    "l" + std::to_string(i) + ": jsr l" + std::to_string(i + 1));
    }
    text += row("lib/b.s:1:", 3 * CHAIN, {0x60}, "l1200: rts");
    const unsigned last = 3 * (CHAIN - 1);
    text += row("lib/defs.h:5:", 3 * CHAIN + 1, {0x00, 0x00, last & 0xFF, last >> 8}, " .word l0, l1199");
    return text;
}

class listing_writer : public ::testing::TestWithParam<std::size_t> {
protected:
    captured_stream messages;
    assembler_context ctx;
    std::unique_ptr<object> obj;

    void SetUp() override
    {
        ctx.diag.stream = messages.get();
        ctx.settings.features.listing_name = "out.lst";
        start_features(ctx);
        ctx.sources.listing.block_limit = GetParam();
        obj = std::make_unique<object>(ctx);
        start_pass(*obj);
    }

    void assemble(const char* name, const std::string& text)
    {
        ctx.sources.input_name = name;
        std::FILE* source = std::tmpfile();
        ASSERT_NE(source, nullptr);
        std::fputs(text.c_str(), source);
        std::rewind(source);
        read_source(source, *obj);
        std::fclose(source);
    }
};

TEST_P(listing_writer, RowsShowTheBytesFixedAtTheEndOfThePass)
{
    assemble("a.s", chain_source());
    assemble("lib/b.s", SECOND_SOURCE);
    finish_pass(*obj);
    bool written = false;
    const testing::bytes listing = testing::capture_file([&](std::FILE* out) { written = write_listing(*obj, out); });
    EXPECT_TRUE(written);
    EXPECT_EQ(std::string(listing.begin(), listing.end()), expected_listing());
    EXPECT_GE(most_listing_bytes(*obj), listing.size());
    EXPECT_EQ(ctx.sources.listing.file != nullptr, GetParam() < SPOOL_BLOCK);
    EXPECT_EQ(messages.take(), "");
}

TEST_P(listing_writer, RecordsThatCannotBeReadBackFailTheListing)
{
    assemble("a.s", chain_source());
    finish_pass(*obj);
    ASSERT_TRUE(finish_spool(ctx.sources.listing, ctx.diag));
    if (ctx.sources.listing.file)
        ASSERT_EQ(ftruncate(fileno(ctx.sources.listing.file.get()), 100), 0);
    else
        ctx.sources.listing.used = 100;
    bool written = true;
    testing::capture_file([&](std::FILE* out) { written = write_listing(*obj, out); });
    EXPECT_FALSE(written);
    EXPECT_EQ(messages.take(), "Error: Unable to read a temp file: Input/output error\n");
}

// A record as the listing is to show it.
using testing::line_sample;

// The rows of `records` as printf makes them, the bytes read one by one. (The bytes of a
// row that would run past $FFFFFFFF show as zeros: the next row starts again at 0.)
std::string plain_listing(const object& obj, const std::vector<line_sample>& records)
{
    const auto place_of = [](const line_sample& r) { return std::string(r.file) + ":" + std::to_string(r.line) + ":"; };
    std::size_t width = 0;
    for (const line_sample& r : records)
        width = std::max(width, place_of(r).size());
    std::string text;
    for (const line_sample& r : records) {
        std::uint32_t done = 0;
        do {
            const std::uint32_t count = std::min<std::uint32_t>(8, r.length - done);
            const std::uint32_t address = r.start + done;
            char head[128];
            std::snprintf(head, sizeof head, "%-*s %-4s %06lX ", static_cast<int>(width),
                          done == 0 ? place_of(r).c_str() : "", segment_name(r.segment),
                          static_cast<unsigned long>(address));
            text += head;
            for (std::uint32_t i = 0; i < count; ++i) {
                const bool past_top = std::uint64_t{address} + i > UINT32_MAX;
                char byte[8];
                std::snprintf(byte, sizeof byte, " %02X",
                              past_top ? 0 : read_byte(segment_of(obj, r.segment).content, address + i));
                text += byte;
            }
            const std::string line_text = r.text.substr(0, MOST_LINE_TEXT);
            if (done == 0 && !line_text.empty())
                text += std::string(3 * (8 - count) + 2, ' ') + line_text;
            text += '\n';
            done += count;
        } while (done < r.length);
    }
    return text;
}

// Records mostly of the next line with the next bytes, with every kind of change among
// them: other files, line numbers that gain digits or jump back, other segments, bytes in
// no run, rows of data, addresses of eight digits that wrap, texts short and long.
std::vector<line_sample> generated_records(std::mt19937& random, std::size_t count, bool wide)
{
    const std::string_view files[] = {"a.s", "lib/defs.h", wide ? "lib/a/rather/long/path/to/defs.h" : "b.s"};
    const segment_id segments[] = {segment_id::text, segment_id::data, segment_id::zero, segment_id::bss};
    const auto chance = [&random](unsigned percent) { return random() % 100 < percent; };
    std::vector<line_sample> records;
    line_sample last{files[0], 90, segment_id::text, 0x8000, 0, ""};
    while (records.size() < count) {
        line_sample r = last;
        if (chance(4))
            r.file = files[random() % 3];
        if (chance(4))
            r.segment = segments[random() % 4];
        r.line = chance(80) ? last.line + 1 : chance(50) ? last.line + random() % 12 : random() % 200000;
        if (chance(1))
            r.line = 999999999999ul - random() % 5;
        r.start = chance(85) ? last.start + last.length : chance(50) ? 0xFFFFFFF0u + random() % 16 : random();
        r.length = chance(75) ? random() % 9 : chance(80) ? random() % 40 : random() % 300;
        r.text = std::string(chance(70) ? 4 : random() % 30, ' ');
        const std::size_t size = chance(90) ? random() % 40 : chance(98) ? random() % 200 : MOST_LINE_TEXT + 5;
        for (std::size_t i = 0; i < size; ++i)
            r.text += static_cast<char>(' ' + random() % 95);
        records.push_back(r);
        last = r;
    }
    return records;
}

void store_generated_bytes(object& obj, std::mt19937& random)
{
    for (segment& seg : obj.segments) {
        const std::uint32_t starts[] = {0x8000, 0xFFFFFF00u, static_cast<std::uint32_t>(random())};
        for (const std::uint32_t start : starts)
            for (std::uint32_t i = 0, size = 1000 + random() % 60000; i < size; ++i)
                store_byte(seg.content, start + i, static_cast<std::uint8_t>(random()));
    }
}

void spool_records(line_spool& spool, const std::vector<line_sample>& records, diagnostics& diag)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        const line_sample& r = records[i];
        if (i % 3 == 0) {
            spool.line.push_back({{r.file, r.line}, r.segment, r.start, r.length});
            spool_line(spool, r.text, diag);
        } else {
            spool_record(spool, {{r.file, r.line}, r.segment, r.start, r.length}, r.text, diag);
        }
    }
}

TEST_P(listing_writer, GeneratedRecordsListAsAPlainFormatterWould)
{
    std::mt19937 random(static_cast<unsigned>(GetParam()));
    store_generated_bytes(*obj, random);
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "places wider than a piece" : "narrow places");
        line_spool& spool = ctx.sources.listing;
        restart_spool(spool);
        spool_records(spool, generated_records(random, 500, wide), ctx.diag);
        // A new pass: only its records are listed.
        restart_spool(spool);
        const std::vector<line_sample> records = generated_records(random, 5000, wide);
        spool_records(spool, records, ctx.diag);
        bool written = false;
        const testing::bytes listing =
            testing::capture_file([&](std::FILE* out) { written = write_listing(*obj, out); });
        EXPECT_TRUE(written);
        const std::string got(listing.begin(), listing.end());
        const std::string want = plain_listing(*obj, records);
        // On a difference, its row alone.
        const auto [at, _] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
        const std::size_t offset = static_cast<std::size_t>(at - got.begin());
        const std::size_t row_start = offset == 0 ? 0 : got.rfind('\n', offset - 1) + 1;
        ASSERT_TRUE(got == want) << "sizes " << got.size() << " and " << want.size() << "; the row at "
                                 << row_start << ":\n" << got.substr(row_start, 160) << "\nwanted:\n"
                                 << want.substr(row_start, 160);
        // The room reserved for the listing ahead holds it, and not much more.
        EXPECT_GE(most_listing_bytes(*obj), got.size());
        EXPECT_LE(most_listing_bytes(*obj), got.size() * 3 / 2);
    }
    EXPECT_EQ(messages.take(), "");
}

// Source lines of one to three statements: instructions, data, space, labels, constants,
// segment switches, moves of the position, and now and then a marker of another file.
std::string generated_source(std::mt19937& random)
{
    const auto chance = [&random](unsigned percent) { return random() % 100 < percent; };
    constexpr unsigned LABELS = 300;
    unsigned defined = 0;
    bool holds_bytes = true; // TEXT or DATA
    const auto statement = [&]() -> std::string {
        const unsigned pick = random() % 100;
        if (pick < 8 && defined < LABELS)
            return "l" + std::to_string(defined++);
        if (pick < 11)
            return "c" + std::to_string(random()) + " = " + std::to_string(random() % 1000);
        if (pick < 14) {
            const char* segments[] = {".text", ".data", ".zero", ".bss"};
            const unsigned which = random() % 4;
            holds_bytes = which < 2;
            return segments[which];
        }
        if (pick < 17)
            return "*= $" + std::to_string(1000 + random() % 9000);
        if (!holds_bytes)
            return ".res " + std::to_string(random() % 20);
        const char* instructions[] = {"nop", "lda #$12", "lda $1234", ".byt 1, 2, 3", ".word 1, 2, 3, 4, 5",
                                      ".res 11", "jsr l"};
        std::string text = instructions[random() % 7];
        if (text == "jsr l")
            text += std::to_string(random() % LABELS);
        return text;
    };
    std::string source;
    for (int line = 0; line < 4000; ++line) {
        if (chance(2))
            source += "# " + std::to_string(1 + random() % 500) + (chance(50) ? " \"inc/defs.h\"\n" : " \"main.s\"\n");
        if (chance(5)) {
            source += "\n";
            continue;
        }
        source += std::string(random() % 6, ' ') + statement();
        for (unsigned more = chance(80) ? 0 : 1 + random() % 2; more > 0; --more)
            source += " : " + statement();
        source += "\n";
    }
    while (defined < LABELS)
        source += "l" + std::to_string(defined++) + ": nop\n";
    return source;
}

// The listing's records of `source` after one pass, with or without --locations, each as
// "file:line segment start length |text".
std::vector<std::string> records_of(const std::string& source, bool locations)
{
    captured_stream messages;
    assembler_context ctx;
    ctx.diag.stream = messages.get();
    ctx.settings.features.listing_name = "out.lst";
    ctx.settings.features.locations = locations;
    start_features(ctx);
    object obj(ctx);
    start_pass(obj);
    ctx.sources.input_name = "main.s";
    std::FILE* file = std::tmpfile();
    if (!file) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    std::fputs(source.c_str(), file);
    std::rewind(file);
    read_source(file, obj);
    std::fclose(file);
    finish_pass(obj);
    EXPECT_EQ(messages.take(), "");
    line_spool& spool = ctx.sources.listing;
    EXPECT_TRUE(finish_spool(spool, ctx.diag));
    std::vector<std::string> records;
    spool_reader reader = read_spool(spool);
    while (next_spooled(reader, ctx.diag) == spool_read::record) {
        const spooled_line& r = reader.line;
        records.push_back(std::string(spool.files[r.file]) + ":" + std::to_string(r.line) + " " +
                          segment_name(r.segment) + " " + std::to_string(r.start) + " " +
                          std::to_string(r.length) + " |" + std::string(r.blanks, ' ') + std::string(r.text));
    }
    return records;
}

// With the listing alone, lines that keep to one run of bytes are spooled without records
// of their statements; with --locations as well every statement is recorded. The records
// are the same either way.
TEST(listing_lines, OneRunForALineGivesTheRecordsOfItsStatements)
{
    std::mt19937 random(11);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string source = generated_source(random);
        const std::vector<std::string> alone = records_of(source, false);
        const std::vector<std::string> recorded = records_of(source, true);
        EXPECT_GT(alone.size(), 1500u);
        ASSERT_EQ(alone.size(), recorded.size());
        for (std::size_t i = 0; i < alone.size(); ++i)
            ASSERT_EQ(alone[i], recorded[i]) << "record " << i;
    }
}

// All in memory, and through the file in blocks of every size down to a record or two.
INSTANTIATE_TEST_SUITE_P(block_limits, listing_writer, ::testing::Values(SPOOL_BLOCK, 4096, 40));

} // namespace
} // namespace kestrel
