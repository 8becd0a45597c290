// The listing of sources read line by line: the rows of several inputs and a header, with
// bytes that fixups fill in only at the end of the pass, are the same whether the line
// records stayed in memory or went through the temporary file.
#include "writer_fixture.hpp"

#include "assembler/driver/line_reader.hpp"
#include "assembler/driver/side_files.hpp"
#include "assembler/formats/listing_writer.hpp"
#include "assembler/object/spooled_records.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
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

// All in memory, and through the file in blocks of every size down to a record or two.
INSTANTIATE_TEST_SUITE_P(block_limits, listing_writer, ::testing::Values(SPOOL_BLOCK, 4096, 40));

} // namespace
} // namespace kestrel
