// Truncated, corrupted and foreign files are read as far as they go: nothing the reader
// keeps is larger than the file, and everything it keeps points inside its segment.
#include "linker/o65_reader.hpp"

#include "o65_file_builder.hpp"

#include <gtest/gtest.h>

namespace kestrel::linker {
namespace {

using testing::bytes;
using testing::captured_diagnostics;
using testing::o65_file;

const std::string ENDS_EARLY = "Error: x.o65: damaged O65 object: the file ends early\n";

o65_object read(const bytes& file, captured_diagnostics& messages)
{
    o65_object obj;
    read_o65(obj, file, messages.diag, "x.o65");
    return obj;
}

// Everything kept fits in what the file held, and every kept entry can be applied.
void expect_bounded(const o65_object& obj, std::size_t file_size)
{
    for (const o65_reloc& entry : obj.relocs) {
        EXPECT_TRUE(reloc_fits(obj, entry.home, entry.cls, entry.position));
        if (entry.external) {
            EXPECT_LT(entry.ref, obj.undefined.size());
        }
    }
    EXPECT_LE(obj.bytes.capacity(), file_size);
    EXPECT_LE(obj.names.size(), file_size);
    EXPECT_LE(obj.symbols.size(), file_size);
    EXPECT_LE(obj.relocs.size(), file_size);
    EXPECT_LE(obj.undefined.size(), file_size);
    EXPECT_LE(obj.options.size(), file_size);
}

TEST(DamagedO65, EveryTruncationOfAValidFileEndsEarlyInOrder)
{
    for (bool long_sizes : {false, true}) {
        o65_file file = testing::sample_file();
        file.long_sizes = long_sizes;
        const bytes whole = file.build();
        for (std::size_t length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(length);
            captured_diagnostics messages;
            const bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            const o65_object obj = read(cut, messages);
            expect_bounded(obj, cut.size());
            EXPECT_EQ(messages.text(), ENDS_EARLY);
        }
        captured_diagnostics messages;
        read(whole, messages);
        EXPECT_EQ(messages.text(), "");
    }
}

TEST(DamagedO65, HugeLengthsTakeOnlyWhatTheFileHolds)
{
    for (bool long_sizes : {false, true}) {
        SCOPED_TRACE(long_sizes);
        o65_file file;
        file.long_sizes = long_sizes;
        file.options.clear();
        file.text_length = long_sizes ? 0xFFFFFFFF : 0xFFFF;
        file.bss_length = long_sizes ? 0xFFFFFFF0 : 0xFFF0;
        file.zero_length = file.bss_length;
        file.text = {1, 2, 3, 4, 5};
        file.global_count = 0; // the bytes after TEXT are taken as TEXT too
        const bytes content = file.build();
        const std::size_t text_start = o65::FILE_START.size() + 2 + 9 * (long_sizes ? 4 : 2) + 1;

        captured_diagnostics messages;
        const o65_object obj = read(content, messages);
        expect_bounded(obj, content.size());
        EXPECT_EQ(segment_bytes(obj, segment_id::text).size(), content.size() - text_start);
        EXPECT_EQ(segment_of(obj, segment_id::text)->length, content.size() - text_start);
        EXPECT_TRUE(segment_bytes(obj, segment_id::data).empty());
        EXPECT_EQ(obj.bytes.size(), content.size() - text_start);
        EXPECT_EQ(segment_of(obj, segment_id::bss)->length, file.bss_length);
        EXPECT_EQ(segment_of(obj, segment_id::zero)->length, file.bss_length);
        EXPECT_EQ(messages.text(), ENDS_EARLY);
    }
}

TEST(DamagedO65, HugeCountsStopWhereTheDataEnds)
{
    o65_file file;
    file.long_sizes = true;
    file.undefined = {"a", "b"};
    file.undefined_count = 0xFFFFFFFF; // the names run on into the tables and the globals
    captured_diagnostics names_messages;
    const bytes names_file = file.build();
    const o65_object many_names = read(names_file, names_messages);
    expect_bounded(many_names, names_file.size());
    EXPECT_EQ(undefined_names(many_names).front(), "a");
    EXPECT_EQ(names_messages.text(), ENDS_EARLY);

    o65_file globals;
    globals.long_sizes = true;
    globals.globals = {{"g", 2, 0x1234}};
    globals.global_count = 0xFFFFFFFF;
    captured_diagnostics globals_messages;
    const bytes globals_file = globals.build();
    const o65_object many_globals = read(globals_file, globals_messages);
    expect_bounded(many_globals, globals_file.size());
    EXPECT_EQ(find_symbol(many_globals, segment_id::text, "g"), 0x1234u);
    EXPECT_EQ(many_globals.symbols.size(), 1u);
    EXPECT_EQ(globals_messages.text(), ENDS_EARLY);
}

// Every byte of a valid file replaced in turn by $00, $FF and itself with the top bit
// flipped: whatever the reader makes of it stays inside the file's size.
TEST(DamagedO65, EverySingleByteMutationIsReadInOrder)
{
    const bytes whole = testing::sample_file().build();
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, static_cast<std::uint8_t>(whole[at] ^ 0x80)}) {
            SCOPED_TRACE(at);
            bytes mutated = whole;
            mutated[at] = value;
            captured_diagnostics messages;
            const o65_object obj = read(mutated, messages);
            expect_bounded(obj, mutated.size());
        }
    }
}

TEST(DamagedO65, ForeignFilesAreReadInOrder)
{
    const std::string ips_text = "PATCH\x00\x80\x00\x00\x03\xA9\x00\x60" "EOF";
    const struct {
        bytes file;
        std::string message;
    } foreign[] = {
        {bytes(ips_text.begin(), ips_text.end()), ENDS_EARLY},
        {bytes(4096, 0xFF), ENDS_EARLY}, // offset bytes that never end the table
        // An empty object, then bytes nothing reads.
        {bytes(4096, 0x00), "Error: x.o65: damaged O65 object: 4063 bytes follow its end\n"},
        {bytes{0x01}, ENDS_EARLY},
    };
    for (const auto& [file, message] : foreign) {
        captured_diagnostics messages;
        o65_object obj;
        EXPECT_FALSE(read_o65(obj, file, messages.diag, "x.o65"));
        expect_bounded(obj, file.size());
        EXPECT_EQ(messages.text(), message);
    }
}

} // namespace
} // namespace kestrel::linker
