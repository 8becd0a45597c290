// The listing's records come back from the spool exactly as they went in, whether memory
// holds them or they went through the temporary file in many blocks; a spool whose file
// fails says so and gives no records, and one that can make no file keeps them in memory.
#include "assembler/object/spooled_records.hpp"

#include "object_fixture.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace kestrel {
namespace {

using testing::captured_stream;

struct sample_line {
    std::string_view file;
    unsigned long line;
    segment_id segment;
    std::uint32_t start;
    std::uint32_t length;
    std::string text;
};

const std::string_view MAIN = "src/main.s";
const std::string_view HEADER = "src/sub/defs.h";

// Each row differs from the one before in one way the encoding has to carry.
std::vector<sample_line> sample_lines()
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

void spool_all(line_spool& spool, const std::vector<sample_line>& lines, diagnostics& diag)
{
    for (const sample_line& sample : lines) {
        spool.line.push_back({{sample.file, sample.line}, sample.segment, sample.start, sample.length});
        spool_line(spool, sample.text, diag);
    }
}

// What the records read back say, with the text whole again.
std::vector<sample_line> read_all(const line_spool& spool, diagnostics& diag, spool_read& last)
{
    std::vector<sample_line> lines;
    spool_reader reader = read_spool(spool);
    while ((last = next_spooled(reader, diag)) == spool_read::lines) {
        EXPECT_GT(reader.count, 0u);
        for (std::size_t i = 0; i < reader.count; ++i) {
            const spooled_line& got = reader.lines[i];
            lines.push_back({spool.files.at(got.file), got.line, got.segment, got.start, got.length,
                             std::string(got.blanks, ' ') + std::string(got.text)});
        }
    }
    return lines;
}

void expect_same_lines(const std::vector<sample_line>& got, const std::vector<sample_line>& want)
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
    std::vector<sample_line> lines;
    for (int round = 0; round < 8; ++round)
        for (const sample_line& sample : sample_lines())
            lines.push_back(sample);
    spool_all(spool, lines, diag);
    ASSERT_TRUE(finish_spool(spool, diag));
    EXPECT_EQ(spool.file != nullptr, GetParam() < IN_MEMORY);

    spool_read last = spool_read::lines;
    expect_same_lines(read_all(spool, diag, last), lines);
    EXPECT_EQ(last, spool_read::end);
    EXPECT_EQ(spool.files, (std::vector<std::string_view>{MAIN, HEADER}));
    EXPECT_EQ(spool.highest_lines, (std::vector<unsigned long>{1000000, ULONG_MAX}));
    EXPECT_EQ(messages.take(), "");
}

INSTANTIATE_TEST_SUITE_P(block_limits, spool_round_trip, ::testing::Values(IN_MEMORY, 1, 37));

TEST_F(spool_fixture, RestartKeepsOnlyTheLastPass)
{
    spool_all(spool, sample_lines(), diag);
    restart_spool(spool);
    const std::vector<sample_line> second{{HEADER, 4, segment_id::data, 2, 1, " .byt 1"}};
    spool_all(spool, second, diag);
    ASSERT_TRUE(finish_spool(spool, diag));
    spool_read last = spool_read::lines;
    expect_same_lines(read_all(spool, diag, last), second);
    EXPECT_EQ(spool.files, (std::vector<std::string_view>{HEADER}));
}

TEST_F(spool_fixture, FileCutShortIsAReadError)
{
    spool_all(spool, sample_lines(), diag);
    ASSERT_TRUE(finish_spool(spool, diag));
    ASSERT_EQ(ftruncate(fileno(spool.file.get()), 40), 0);
    spool_read last = spool_read::lines;
    const std::vector<sample_line> got = read_all(spool, diag, last);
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
    const std::vector<sample_line> second{{HEADER, 4, segment_id::data, 2, 1, " .byt 1"}};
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
    std::vector<sample_line> expected = sample_lines();
    expected.insert(expected.end(), second.begin(), second.end());
    spool_read last = spool_read::lines;
    expect_same_lines(read_all(spool, diag, last), expected);
    EXPECT_EQ(last, spool_read::end);
    EXPECT_EQ(messages.take(), "");
    EXPECT_EQ(diag.error_count, 0u);
}

} // namespace
} // namespace kestrel
