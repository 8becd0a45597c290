// The listing's records come back from the spool exactly as they went in, whether memory
// holds them or they went through the temporary file in many blocks; a spool whose file
// fails says so and gives no records, and one that can make no file keeps them in memory.
#include "assembler/object/spooled_records.hpp"

#include "line_sample.hpp"
#include "object_fixture.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace kestrel {
namespace {

using testing::captured_stream;

using testing::line_sample;

const std::string_view MAIN = "src/main.s";
const std::string_view HEADER = "src/sub/defs.h";

// Each row differs from the one before in one way the encoding has to carry.
std::vector<line_sample> sample_lines()
{
    return {
        {MAIN, 1, segment_id::text, 0x8000, 3, " lda #$12"},
        {MAIN, 2, segment_id::text, 0x8003, 0, "label:"},                      // no bytes
        {MAIN, 2, segment_id::text, 0x9000, 2, "label: *= $9000 : bra label"}, // same line, moved
        {HEADER, 7, segment_id::text, 0x9002, 1, "   nop"},                     // another file
        {MAIN, 3, segment_id::data, 0x10, 4, "\t.word 1, 2"},                  // back, other segment
        {MAIN, 1000000, segment_id::zero, 0, 1, ""},                           // a jump ahead, no text
        {MAIN, 5, segment_id::bss, 0xFFFFFFF8, 16, " .dsb 16"},                // back; wraps past 2^32
        {HEADER, ULONG_MAX, segment_id::bss, 8, 0, std::string(70, ' ') + "deep"},
        {MAIN, 6, segment_id::text, 0xFFFFFFFF, 1, std::string("a\0b\nc", 5)}, // bytes of all kinds
        {MAIN, 7, segment_id::text, 0, 0, std::string(MOST_LINE_TEXT + 9, 'x')},
    };
}

void spool_all(line_spool& spool, const std::vector<line_sample>& lines, diagnostics& diag)
{
    for (const line_sample& sample : lines) {
        spool.line.push_back({{sample.file, sample.line}, sample.segment, sample.start, sample.length});
        spool_line(spool, sample.text, diag);
    }
}

// What the records read back say, with the text whole again.
std::vector<line_sample> read_all(const line_spool& spool, diagnostics& diag, spool_read& last)
{
    std::vector<line_sample> lines;
    spool_reader reader = read_spool(spool);
    while ((last = next_spooled(reader, diag)) == spool_read::record) {
        const spooled_line& got = reader.line;
        lines.push_back({spool.files.at(got.file), got.line, got.segment, got.start, got.length,
                         std::string(got.blanks, ' ') + std::string(got.text)});
    }
    return lines;
}

void expect_same_lines(const std::vector<line_sample>& got, const std::vector<line_sample>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(got[i].file, want[i].file);
        EXPECT_EQ(got[i].line, want[i].line);
        EXPECT_EQ(got[i].segment, want[i].segment);
        EXPECT_EQ(got[i].start, want[i].start);
        EXPECT_EQ(got[i].length, want[i].length);
        EXPECT_EQ(got[i].text, want[i].text.substr(0, MOST_LINE_TEXT));
    }
}

// A spool that goes to its file after every few records, and its messages.
struct spool_fixture : ::testing::Test {
    captured_stream messages;
    diagnostics diag;
    line_spool spool;

    spool_fixture()
    {
        diag.stream = messages.get();
        spool.block_limit = 16;
    }
};

// Block limits: all in memory, a block for every record, and blocks that end inside
// records (a read of the file then stops in the middle of one).
constexpr std::size_t IN_MEMORY = 1 << 22;
class spool_round_trip : public spool_fixture, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(spool_round_trip, RecordsComeBackAsWritten)
{
    spool.block_limit = GetParam();
    // Enough records that the reader's own blocks fill and refill as well.
    std::vector<line_sample> lines;
    for (int round = 0; round < 8; ++round)
        for (const line_sample& sample : sample_lines())
            lines.push_back(sample);
    spool_all(spool, lines, diag);
    ASSERT_TRUE(finish_spool(spool, diag));
    EXPECT_EQ(spool.file != nullptr, GetParam() < IN_MEMORY);

    spool_read last = spool_read::record;
    expect_same_lines(read_all(spool, diag, last), lines);
    EXPECT_EQ(last, spool_read::end);
    EXPECT_EQ(spool.files, (std::vector<std::string_view>{MAIN, HEADER}));
    EXPECT_EQ(spool.highest_lines, (std::vector<unsigned long>{1000000, ULONG_MAX}));
    EXPECT_EQ(messages.take(), "");
}

// Many records as a pass makes them: mostly the next line with the next bytes, with
// every kind of change among them, lines of several records, texts short and long, and
// a new pass halfway whose records alone come back.
std::vector<line_sample> generated_lines(std::mt19937& random, std::size_t count)
{
    const std::string_view files[] = {MAIN, HEADER, "x.s"};
    const segment_id segments[] = {segment_id::text, segment_id::data, segment_id::zero, segment_id::bss};
    const auto chance = [&random](unsigned percent) { return random() % 100 < percent; };
    std::vector<line_sample> lines;
    line_sample last{MAIN, 0, segment_id::text, 0x8000, 0, ""};
    unsigned long file_lines[3] = {0, 0, 0}; // where each file is
    std::size_t file = 0;
    while (lines.size() < count) {
        line_sample line = last;
        if (chance(5)) {
            file_lines[file] = last.line;
            file = random() % 3;
            line.file = files[file];
            last.line = file_lines[file];
        }
        if (chance(5))
            line.segment = segments[random() % 4];
        // Lines go back as well as ahead; only x.s has lines near the largest number.
        const unsigned long back = std::min<unsigned long>(last.line, 1 + random() % 20);
        line.line = chance(85) ? last.line + 1 : chance(60) ? last.line + 2 + random() % 50 : last.line - back;
        if (file == 2 && chance(10))
            line.line = ULONG_MAX - random() % 3;
        line.start = chance(85) ? last.start + last.length : static_cast<std::uint32_t>(random() * 2654435761u);
        line.length = chance(75) ? random() % 9 : chance(80) ? random() % 200 : random() % 100000;
        line.text = std::string(chance(60) ? 4 : random() % 20, ' ');
        if (chance(50)) {
            // Texts met again and again, more of them than the spool has slots for short
            // texts: some share a slot, and some differ only inside.
            const unsigned which = random() % 5000;
            if (which % 3 == 0)
                line.text += std::string(which % 29, "lda "[which % 4]) + std::to_string(which);
            else if (which % 3 == 1)
                line.text += "starting" + std::string(which % 16, static_cast<char>('a' + which % 7)) + "and ends";
            else
                line.text += std::string{'<', static_cast<char>('a' + which % 26), '>'};
        } else {
            const std::size_t size = chance(85) ? random() % 40 : chance(95) ? random() % 300 : MOST_LINE_TEXT + 50;
            for (std::size_t i = 0; i < size; ++i)
                line.text += static_cast<char>(chance(2) ? random() % 256 : 'a' + random() % 26);
        }
        // A few records of one line: its bytes in several places.
        const std::size_t records = chance(90) ? 1 : 2 + random() % 3;
        for (std::size_t i = 0; i < records && lines.size() < count; ++i) {
            lines.push_back(line);
            last = line;
            line.start += line.length + random() % 3;
        }
    }
    return lines;
}

// Spools the lines, a line's records with spool_line and a lone record of a line either
// way, as the readers of the sources do.
void spool_generated(line_spool& spool, const std::vector<line_sample>& lines, std::mt19937& random,
                     diagnostics& diag)
{
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].line == lines[i].line && lines[end].file == lines[i].file &&
               lines[end].text == lines[i].text)
            ++end;
        if (end - i == 1 && random() % 2 == 0) {
            const line_sample& one = lines[i];
            spool_record(spool, {{one.file, one.line}, one.segment, one.start, one.length}, one.text, diag);
        } else {
            for (std::size_t k = i; k < end; ++k)
                spool.line.push_back({{lines[k].file, lines[k].line}, lines[k].segment, lines[k].start, lines[k].length});
            spool_line(spool, lines[i].text, diag);
        }
        i = end;
    }
}

TEST_P(spool_round_trip, GeneratedRecordsComeBackAsWritten)
{
    spool.block_limit = GetParam();
    std::mt19937 random(GetParam() + 7);
    spool_generated(spool, generated_lines(random, 3000), random, diag);
    restart_spool(spool);
    const std::vector<line_sample> lines = generated_lines(random, 6000);
    spool_generated(spool, lines, random, diag);
    ASSERT_TRUE(finish_spool(spool, diag));

    spool_read last = spool_read::record;
    expect_same_lines(read_all(spool, diag, last), lines);
    EXPECT_EQ(last, spool_read::end);
    for (std::size_t file = 0; file < spool.files.size(); ++file) {
        unsigned long highest = 0;
        for (const line_sample& line : lines)
            if (line.file == spool.files[file])
                highest = std::max(highest, line.line);
        EXPECT_EQ(spool.highest_lines[file], highest) << spool.files[file];
    }
    EXPECT_EQ(messages.take(), "");
}

INSTANTIATE_TEST_SUITE_P(block_limits, spool_round_trip, ::testing::Values(IN_MEMORY, 1, 37, SPOOL_BLOCK));

TEST_F(spool_fixture, RestartKeepsOnlyTheLastPass)
{
    spool_all(spool, sample_lines(), diag);
    restart_spool(spool);
    const std::vector<line_sample> second{{HEADER, 4, segment_id::data, 2, 1, " .byt 1"}};
    spool_all(spool, second, diag);
    ASSERT_TRUE(finish_spool(spool, diag));
    spool_read last = spool_read::record;
    expect_same_lines(read_all(spool, diag, last), second);
    EXPECT_EQ(spool.files, (std::vector<std::string_view>{HEADER}));
}

TEST_F(spool_fixture, FileCutShortIsAReadError)
{
    spool_all(spool, sample_lines(), diag);
    ASSERT_TRUE(finish_spool(spool, diag));
    ASSERT_EQ(ftruncate(fileno(spool.file.get()), 40), 0);
    spool_read last = spool_read::record;
    const std::vector<line_sample> got = read_all(spool, diag, last);
    EXPECT_EQ(last, spool_read::failed);
    EXPECT_LT(got.size(), sample_lines().size());
    EXPECT_EQ(messages.take(), "Error: Unable to read a temp file: Input/output error\n");
    EXPECT_EQ(diag.error_count, 1u);
}

// Where no temporary file can be made the records stay in memory, as they always could,
// and come back whole; a later pass is kept there too.
TEST_F(spool_fixture, WithoutATemporaryFileMemoryHoldsThem)
{
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", "/nonexistent-kestrel-dir", 1);
    spool.block_limit = 37;
    spool_all(spool, sample_lines(), diag);
    const bool finished = finish_spool(spool, diag);
    restart_spool(spool);
    const std::vector<line_sample> second{{HEADER, 4, segment_id::data, 2, 1, " .byt 1"}};
    spool_all(spool, sample_lines(), diag);
    spool_all(spool, second, diag);
    const bool finished_again = finish_spool(spool, diag);
    if (before)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(finished);
    ASSERT_TRUE(finished_again);
    EXPECT_FALSE(spool.file);
    std::vector<line_sample> expected = sample_lines();
    expected.insert(expected.end(), second.begin(), second.end());
    spool_read last = spool_read::record;
    expect_same_lines(read_all(spool, diag, last), expected);
    EXPECT_EQ(last, spool_read::end);
    EXPECT_EQ(messages.take(), "");
    EXPECT_EQ(diag.error_count, 0u);
}

} // namespace
} // namespace kestrel
