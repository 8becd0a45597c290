/*
 * Checks read_o65 by feeding it O65 images held in memory and comparing the resulting o65_object
 * and the diagnostic text with exact expectations. Most images come from an o65_file description
 * turned into bytes by build(); tests that need malformed or unusual input then splice raw bytes
 * into that result. The reader fixture supplies the read helpers and one diagnostics capture per
 * test, while views such as relocs_of and symbol_map pick out the part of the object to compare.
 * Damaged input is checked on two sides: what is reported, and what is still kept.
 */
#include "linker/o65_reader.hpp"

#include "linker/file_bytes.hpp"
#include "o65_file_builder.hpp"
#include "object_views.hpp"

#include <gtest/gtest.h>

#include <map>

namespace kestrel::linker {
namespace {

using testing::bytes;
using testing::captured_diagnostics;
using testing::index_bytes;
using testing::o65_entry;
using testing::o65_file;
using testing::o65_option;
using testing::bytes_of;
using testing::relocs_of;
using testing::symbol_map;

constexpr auto TEXT = segment_id::text;
constexpr auto DATA = segment_id::data;
constexpr auto ZERO = segment_id::zero;
constexpr auto BSS = segment_id::bss;

constexpr std::size_t WORD = static_cast<std::size_t>(reloc_class::word);
constexpr std::size_t LOW = static_cast<std::size_t>(reloc_class::low);
constexpr std::size_t HIGH = static_cast<std::size_t>(reloc_class::high);
constexpr std::size_t SEG = static_cast<std::size_t>(reloc_class::seg);
constexpr std::size_t LONG = static_cast<std::size_t>(reloc_class::long_);

// The file with its (empty) TEXT relocation table replaced by raw table bytes; the file
// must have no relocation entries and no globals.
bytes with_text_table(const o65_file& file, const bytes& table)
{
    bytes content = file.build();
    // With both relocation tables empty and no globals, the file ends with the TEXT terminator,
    // the DATA terminator and a global count of two bytes, or four with long sizes. Stepping back
    // over the count and both terminators lands on the TEXT one, for example four bytes before the
    // end with short sizes.
    const std::size_t at = content.size() - (file.long_sizes ? 4 : 2) - 2;
    // The old terminator goes away here, so the table passed in has to bring its own closing zero.
    content.erase(content.begin() + static_cast<std::ptrdiff_t>(at));
    content.insert(content.begin() + static_cast<std::ptrdiff_t>(at), table.begin(), table.end());
    return content;
}

// GoogleTest builds a new fixture for each test, so the captured messages start empty every time,
// but they add up over several reads within one test.
struct reader : ::testing::Test {
    o65_object read(const o65_file& file) { return read(file.build()); }

    // Drops the success flag of read_o65; tests that care about it call read_o65 themselves. The
    // object is returned even after errors, so that what was kept can be examined.
    o65_object read(const bytes& file)
    {
        o65_object obj;
        read_o65(obj, file, messages.diag, "x.o65");
        return obj;
    }

    captured_diagnostics messages;
};

// Covers a short-size file with all four segments, internal and external relocations and one
// global per segment, so a field read at the wrong width or in the wrong order shows up in the
// values after it.
TEST_F(reader, ReadsEveryFieldOfAWrittenFile)
{
    const o65_object obj = read(testing::sample_file());
    EXPECT_EQ(messages.text(), "");

    ASSERT_EQ(obj.options.size(), 2u);
    EXPECT_EQ(obj.options[0].type, o65::OPTION_LINK);
    EXPECT_EQ(obj.options[0].data, (bytes{1, 7, 0, 0, 0}));
    EXPECT_EQ(obj.options[1].type, o65::OPTION_ASSEMBLER);
    EXPECT_EQ(obj.options[1].data.size(), 14u);

    EXPECT_EQ(segment_of(obj, TEXT)->base, 0x8000u);
    EXPECT_EQ(bytes_of(obj, TEXT), testing::sample_file().text);
    EXPECT_EQ(segment_of(obj, TEXT)->length, testing::sample_file().text.size());
    EXPECT_EQ(segment_of(obj, DATA)->base, 0x10u);
    EXPECT_EQ(bytes_of(obj, DATA), (bytes{0x11, 0x22, 0x33}));
    EXPECT_EQ(segment_of(obj, BSS)->base, 0x300u);
    // BSS and zero page have a length but no content, so length and bytes are checked separately
    // here and for ZERO below.
    EXPECT_EQ(segment_of(obj, BSS)->length, 0x40u);
    EXPECT_TRUE(bytes_of(obj, BSS).empty());
    EXPECT_EQ(segment_of(obj, ZERO)->base, 0x20u);
    EXPECT_EQ(segment_of(obj, ZERO)->length, 4u);
    EXPECT_TRUE(bytes_of(obj, ZERO).empty());

    // The order matters as well as the names, because external entries refer to this list by
    // index: ref 0 below is far_call and ref 1 is table_hi.
    EXPECT_EQ(undefined_names(obj), (std::vector<std::string>{"far_call", "table_hi"}));
    EXPECT_EQ(testing::undefined_index(obj, "table_hi"), 1);

    ASSERT_EQ(relocs_of(obj, TEXT, reloc_class::word, false).size(), 1u);
    // For an internal entry ref is the O65 segment number of the target, not an index: 2 is TEXT,
    // 3 is DATA, 5 is zero page.
    EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::word, false)[0].ref, 2u);
    EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::word, false)[0].position, 0x8001u);
    ASSERT_EQ(relocs_of(obj, TEXT, reloc_class::seg, false).size(), 1u);
    EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::seg, false)[0].ref, 3u);
    // A seg entry carries the low 16 bits of its target in extra, and a high entry carries the low
    // byte. Relocation needs them to work out the carry into the part stored in the segment.
    EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::seg, false)[0].extra, 0x9001u);
    ASSERT_EQ(relocs_of(obj, TEXT, reloc_class::long_, true).size(), 1u);
    EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::long_, true)[0].position, 0x8004u);
    EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::long_, true)[0].ref, 0u);
    ASSERT_EQ(relocs_of(obj, TEXT, reloc_class::high, true).size(), 1u);
    EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::high, true)[0].ref, 1u);
    EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::high, true)[0].extra, 0x34u);

    ASSERT_EQ(relocs_of(obj, DATA, reloc_class::low, false).size(), 1u);
    EXPECT_EQ(relocs_of(obj, DATA, reloc_class::low, false)[0].ref, 5u);
    EXPECT_EQ(relocs_of(obj, DATA, reloc_class::low, false)[0].position, 0x10u);
    ASSERT_EQ(relocs_of(obj, DATA, reloc_class::high, false).size(), 1u);
    EXPECT_EQ(relocs_of(obj, DATA, reloc_class::high, false)[0].extra, 0xF0u);
    ASSERT_EQ(relocs_of(obj, DATA, reloc_class::seg, true).size(), 1u);
    EXPECT_EQ(relocs_of(obj, DATA, reloc_class::seg, true)[0].extra, 0xABCDu);

    EXPECT_EQ(find_symbol(obj, TEXT, "main"), 0x8000u);
    EXPECT_EQ(find_symbol(obj, DATA, "table"), 0x10u);
    EXPECT_EQ(find_symbol(obj, ZERO, "zp"), 0x20u);
    EXPECT_EQ(find_symbol(obj, BSS, "buf"), 0x300u);
    EXPECT_EQ(symbol_map(obj, TEXT).size(), 1u);
}

// Goes through read_whole_file, which has to return the whole content although the stream stands
// at its end after the write.
TEST_F(reader, ReadsFromAnOpenFileFromItsStart)
{
    const bytes content = testing::sample_file().build();
    std::FILE* file = std::tmpfile();
    // A fatal assertion, since the stream is used straight away and a null one must not reach
    // fwrite.
    ASSERT_NE(file, nullptr);
    std::fwrite(content.data(), 1, content.size(), file); // left positioned at the end
    bytes read_back;
    ASSERT_EQ(read_whole_file(file, read_back), file_read_result::complete);
    std::fclose(file);
    o65_object obj;
    EXPECT_TRUE(read_o65(obj, read_back, messages.diag, "x.o65"));
    EXPECT_EQ(bytes_of(obj, TEXT), testing::sample_file().text);
    EXPECT_EQ(find_symbol(obj, BSS, "buf"), 0x300u);
    EXPECT_EQ(messages.text(), "");
}

// Long mode widens sizes, bases and global values to four bytes, while the index of an undefined
// name in a relocation entry stays at two.
TEST_F(reader, LongModeTakesFourByteSizesButTwoByteIndexes)
{
    o65_file file;
    file.long_sizes = true;
    // Needs more than 16 bits, so a base cut to two bytes would read as 0. The global's value
    // 0x123456 below does the same for symbol values.
    file.text_base = 0x10000;
    file.text = {0x00, 0x00, 0x00, 0x00};
    file.undefined = {"a", "b"};
    // If the index took four bytes, the second entry would be read out of step.
    file.text_relocs = {{0x10000, o65::RELOC_LOW, index_bytes(1)}, {0x10001, o65::RELOC_WORD, index_bytes(0)}};
    file.globals = {{"start", 2, 0x123456}};

    const o65_object obj = read(file);
    EXPECT_EQ(messages.text(), "");
    EXPECT_EQ(segment_of(obj, TEXT)->base, 0x10000u);
    EXPECT_EQ(bytes_of(obj, TEXT).size(), 4u);
    EXPECT_EQ(undefined_names(obj), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(relocs_of(obj, TEXT, reloc_class::low, true).size(), 1u);
    EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::low, true)[0].ref, 1u);
    ASSERT_EQ(relocs_of(obj, TEXT, reloc_class::word, true).size(), 1u);
    EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::word, true)[0].position, 0x10001u);
    EXPECT_EQ(find_symbol(obj, TEXT, "start"), 0x123456u);
}

TEST_F(reader, OffsetsAccumulateToAddressesFromMinusOne)
{
    o65_file file;
    file.text_base = 0x1000;
    // The segment covers $1000 to $11FF, which leaves room for both word entries; one outside it
    // would be dropped as damaged.
    file.text = bytes(0x200, 0);
    // $1000 is $1001 from -1: sixteen steps of 254, then 33; the next entry is 255, 3 on.
    bytes table(16, o65::OFFSET_CONTINUES);
    // 33 and $82 finish the first entry, a word aimed at TEXT. $FF then adds 254 without making an
    // entry, 3 completes the distance of 257, $82 is the second word entry, and 0 ends the table.
    table.insert(table.end(), {33, 0x82, 0xFF, 0x03, 0x82, 0x00});
    const o65_object obj = read(with_text_table(file, table));

    // relocs_of returns a new vector by value; binding it to a const reference keeps it alive to
    // the end of the test.
    const auto& words = relocs_of(obj, TEXT, reloc_class::word, false);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].position, 0x1000u);
    EXPECT_EQ(words[0].ref, 2u);
    EXPECT_EQ(words[1].position, 0x1000u + 257);
    EXPECT_EQ(messages.text(), "");
}

// Only kestrel's own objects count offsets from -1: an object without its assembler-name
// option (or naming another assembler) counts them from each segment's base - 1.
TEST_F(reader, OffsetsOfOtherAssemblersCountFromTheSegmentBase)
{
    // The first header has no options at all, the second names the assembler "xa". Both must lead
    // to the same way of counting.
    const std::vector<o65_option> headers[] = {{}, {{o65::OPTION_ASSEMBLER, {'x', 'a', 0}}}};
    for (const std::vector<o65_option>& options : headers) {
        SCOPED_TRACE(options.size());
        o65_file file;
        file.options = options;
        // Makes the builder count in the same way. The word at $1001 then has offset 2 from $0FFF,
        // and the DATA entry at $400 has offset 1 from $3FF.
        file.offsets_from_base = true;
        file.text_base = 0x1000;
        // Holds the word $1008 at $1001, the low byte $0C at $1004 and the high byte $10 at $1006.
        // That last one has $0C as its extra byte, so its full target is $100C.
        file.text = {0x20, 0x08, 0x10, 0xA9, 0x0C, 0xA2, 0x10};
        file.data_base = 0x400;
        file.data = {0x00, 0x10};
        file.text_relocs = {{0x1001, o65::RELOC_WORD | 2, {}},
                            {0x1004, o65::RELOC_LOW | 2, {}},
                            {0x1006, o65::RELOC_HIGH | 2, {0x0C}}};
        file.data_relocs = {{0x400, o65::RELOC_WORD | 2, {}}};
        o65_object obj;
        ASSERT_TRUE(read_o65(obj, file.build(), messages.diag, "x.o65"));
            ASSERT_EQ(relocs_of(obj, TEXT, reloc_class::word, false).size(), 1u);
        EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::word, false)[0].position, 0x1001u);
        ASSERT_EQ(relocs_of(obj, TEXT, reloc_class::low, false).size(), 1u);
        EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::low, false)[0].position, 0x1004u);
        ASSERT_EQ(relocs_of(obj, TEXT, reloc_class::high, false).size(), 1u);
        EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::high, false)[0].position, 0x1006u);
        ASSERT_EQ(relocs_of(obj, DATA, reloc_class::word, false).size(), 1u);
        EXPECT_EQ(relocs_of(obj, DATA, reloc_class::word, false)[0].position, 0x400u);

        relocate_segment(obj, TEXT, 0xC08000);
        // Moving TEXT from $1000 to $C08000 turns the word $1008 into $8008 and the high byte $10
        // into $80. The low byte $0C stays, because the low bytes of both bases are 0.
        EXPECT_EQ(bytes_of(obj, TEXT), (bytes{0x20, 0x08, 0x80, 0xA9, 0x0C, 0xA2, 0x80}));
    }
    EXPECT_EQ(messages.text(), "");
}

// Each unsupported entry is followed by a good word entry at $0002; that it is read at
// its place shows how many bytes the dropped entry took.
struct unsupported_case {
    const char* what;
    bytes entry; // type byte and what follows it
    const char* message;
};

// An internal entry with an unsupported target or class is dropped right after its type byte: the
// $47 case has no low byte following it, although its class is high. An external entry of unknown
// class still has its two index bytes consumed.
TEST_F(reader, UnsupportedEntriesAreReportedAndDropped)
{
    const unsupported_case cases[] = {
        {"absolute target", {0x81}, "Error: Reloc area type 01 not supported yet\n"},
        {"target 6", {0x86}, "Error: Reloc area type 06 not supported yet\n"},
        {"target 7 of a high entry", {0x47}, "Error: Reloc area type 07 not supported yet\n"},
        {"class $60 to TEXT", {0x62}, "Error: Fixup type 60 not supported yet\n"},
        {"class $00 to DATA", {0x03}, "Error: Fixup type 00 not supported yet\n"},
        {"class $60 external, index consumed", {0x60, 0x00, 0x00}, "Error: External reloc type 60 not supported yet\n"},
        {"class $E0 external, index consumed", {0xE0, 0x01, 0x00}, "Error: External reloc type E0 not supported yet\n"},
    };
    for (const unsupported_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture per case, so that text and error count belong to that one entry.
        captured_diagnostics local;
        o65_file file;
        file.text = {0, 0, 0, 0};
        file.undefined = {"x", "y"};
        // Offset 1 from -1 puts the unsupported entry at $0000, and the offset 2 that follows it
        // puts the good one at $0002. Were the index of the $60 case left unread, its first zero
        // would end the table and the good entry would be lost.
        bytes table{0x01};
        table.insert(table.end(), c.entry.begin(), c.entry.end());
        table.insert(table.end(), {0x02, 0x82, 0x00});
        const bytes content = with_text_table(file, table);

        o65_object obj;
        read_o65(obj, content, local.diag, "x.o65");
        EXPECT_EQ(local.text(), c.message);
        EXPECT_EQ(local.diag.error_count, 1u);
        // Counts entries of every class and segment, so an unsupported one stored under some other
        // class would be noticed.
        EXPECT_EQ(obj.relocs.size(), 1u);
        ASSERT_EQ(relocs_of(obj, TEXT, reloc_class::word, false).size(), 1u);
        EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::word, false)[0].position, 2u);
    }
}

// Segment number 1 marks a constant and 2 is TEXT, so "abs" and "code" are kept. Numbers 0, 6 and
// $FF match no segment, and those globals vanish without a message, unlike relocation entries with
// a bad target.
TEST_F(reader, ConstantsAreKeptApartAndGlobalsOfNoSegmentDropped)
{
    o65_file file;
    file.globals = {{"undef", 0, 1}, {"abs", 1, 2}, {"odd", 6, 3}, {"code", 2, 4}, {"odd7", 0xFF, 5}};
    const o65_object obj = read(file);
    EXPECT_EQ(obj.symbols.size(), 2u);
    EXPECT_EQ(symbol_map(obj, TEXT), (std::map<std::string, std::uint32_t>{{"code", 4}}));
    EXPECT_EQ(symbol_map(obj, segment_id::absolute), (std::map<std::string, std::uint32_t>{{"abs", 2}}));
    EXPECT_EQ(messages.text(), "");
}

// Indexes in the file count repeated names, while the object's list does not. File indexes 0, 1,
// 2, 3 for a, b, a, c therefore become 0, 1, 0, 2, and each external entry has to be translated.
TEST_F(reader, RepeatedUndefinedNameSharesItsIndex)
{
    o65_file file;
    file.text = {0, 0, 0};
    file.undefined = {"a", "b", "a", "c"};
    file.text_relocs = {{0, o65::RELOC_LOW, index_bytes(2)}, {1, o65::RELOC_LOW, index_bytes(3)}};
    const o65_object obj = read(file);
    EXPECT_EQ(undefined_names(obj), (std::vector<std::string>{"a", "b", "c"}));
    const auto& lows = relocs_of(obj, TEXT, reloc_class::low, true);
    ASSERT_EQ(lows.size(), 2u);
    EXPECT_EQ(lows[0].ref, 0u); // the second "a"
    EXPECT_EQ(lows[1].ref, 2u); // "c"
}

// Four bad entries are counted into a single error instead of one message each, and the good
// entries around them are still kept.
TEST_F(reader, EntriesOutsideTheirSegmentOrNamingNothingAreOneError)
{
    o65_file file;
    // With three bytes of text the valid addresses are $100 to $102. The long entry at $100 fills
    // them exactly, while the word at $102 would also need $103.
    file.text_base = 0x100;
    file.text = {0, 0, 0};
    file.undefined = {"a"};
    file.data = {0};
    file.text_relocs = {
        {0xFF, o65::RELOC_LOW | 2, {}},          // before the first byte
        {0x100, o65::RELOC_LONG | 2, {}},        // fits exactly
        {0x101, o65::RELOC_LOW, index_bytes(1)}, // index 1 names nothing
        {0x102, o65::RELOC_WORD | 2, {}},        // its second byte is past the end
        {0x103, o65::RELOC_HIGH | 2, {0x00}},    // past the end
    };
    file.data_relocs = {{0, o65::RELOC_LOW, index_bytes(0)}}; // fits
    o65_object obj;
    EXPECT_FALSE(read_o65(obj, file.build(), messages.diag, "x.o65"));
    EXPECT_EQ(messages.text(),
              "Error: x.o65: damaged O65 object: 4 relocation entries lie outside their segment or name no undefined "
              "symbol\n");
    EXPECT_EQ(messages.diag.warning_count, 0u);
    EXPECT_EQ(messages.diag.error_count, 1u);
    // The long entry follows a rejected one and survives, so a bad entry does not stop the rest of
    // the table, nor the DATA table after it, from being read.
    EXPECT_EQ(relocs_of(obj, TEXT, reloc_class::long_, false).size(), 1u);
    EXPECT_TRUE(relocs_of(obj, TEXT, reloc_class::low, true).empty());
    EXPECT_EQ(relocs_of(obj, DATA, reloc_class::low, true).size(), 1u);
    EXPECT_TRUE(relocs_of(obj, TEXT, reloc_class::low, false).empty());
    EXPECT_TRUE(relocs_of(obj, TEXT, reloc_class::word, false).empty());
    EXPECT_TRUE(relocs_of(obj, TEXT, reloc_class::high, false).empty());
}

// An option's length counts the length byte and the type byte too, so 3 means one data byte. A
// length of 1 would leave less than none; it is read as a type without data.
TEST_F(reader, OptionLengthsBelowTwoAndOptionsCutShort)
{
    o65_file file;
    file.options.clear();
    bytes content = file.build();
    // Replace the option terminator by: length 1 with its type byte, then length 3 with
    // type and one data byte, then the terminator.
    const std::size_t options_at = o65::FILE_START.size() + 2 + 9 * 2;
    // Confirms the computed position: past the file start bytes, two mode bytes and nine two-byte
    // size fields, with the options cleared, the next byte is the terminator. A change in the
    // header layout stops the test here.
    ASSERT_EQ(content[options_at], 0);
    // Inserted in front of the terminator, which stays in place and ends the list after the second
    // option.
    content.insert(content.begin() + static_cast<std::ptrdiff_t>(options_at), {1, 0x55, 3, 0x66, 0x77});
    o65_object obj = read(content);
    ASSERT_EQ(obj.options.size(), 2u);
    EXPECT_EQ(obj.options[0].type, 0x55);
    EXPECT_TRUE(obj.options[0].data.empty());
    EXPECT_EQ(obj.options[1].type, 0x66);
    EXPECT_EQ(obj.options[1].data, bytes{0x77});
    EXPECT_EQ(messages.text(), "");

    // A link option whose data the file no longer holds is not kept.
    o65_file bare;
    bare.options.clear();
    bytes cut = bare.build();
    // Cuts off the terminator and all that followed it, so the file ends inside the option
    // appended next, after two of its data bytes.
    cut.resize(options_at);
    cut.insert(cut.end(), {o65::LINK_OPTION_LENGTH, o65::OPTION_LINK, 1, 2});
    captured_diagnostics local;
    o65_object short_obj;
    read_o65(short_obj, cut, local.diag, "x.o65");
    EXPECT_TRUE(short_obj.options.empty());
    EXPECT_EQ(local.text(), "Error: x.o65: damaged O65 object: the file ends early\n");
}

// Reading into an object already in use must clear it first. A leftover undefined name would shift
// the indexes of the new ones, and a leftover option would be taken as part of the new file.
TEST_F(reader, ReadingReplacesWhatTheObjectHeld)
{
    o65_object obj;
    add_external_reloc(obj, TEXT, 1, "old", 0);
    define_symbol(obj, DATA, "old", 1);
    obj.options.push_back({1, {}});
    read_o65(obj, testing::sample_file().build(), messages.diag, "x.o65");
    EXPECT_EQ(undefined_names(obj), (std::vector<std::string>{"far_call", "table_hi"}));
    EXPECT_EQ(symbol_map(obj, DATA).count("old"), 0u);
    EXPECT_EQ(obj.options.size(), 2u);
}

} // namespace
} // namespace kestrel::linker
