// Checks written objects against xa65's independent O65 readers: reloc65 applies every
// relocation entry when it moves the segments, and file65 lists the names it read.
#include "writer_fixture.hpp"

#include "assembler/formats/o65_writer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace kestrel {
namespace {

using testing::bytes;
using testing::hex;
using testing::writer_fixture;

const char* const RELOC65 = "/usr/bin/reloc65";
const char* const FILE65 = "/usr/bin/file65";

struct temp_dir {
    std::string path;
    temp_dir()
    {
        char pattern[] = "/tmp/kestrel-o65-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~temp_dir()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string file(const char* name) const { return path + "/" + name; }
};

bytes read_file(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_file(const std::string& name, const bytes& content)
{
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

int run(const std::string& command)
{
    return std::system(command.c_str());
}

// TEXT and DATA at base 0, with relocation entries to both segments and one to an
// undefined name. No seg entry: reloc65 does not know that it carries two extra bytes.
void build_relocatable(writer_fixture& f)
{
    constexpr auto text = segment_id::text;
    constexpr auto data = segment_id::data;
    f.put(text, 0, {0xAD, 0x05, 0x00, 0x03, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01});
    f.fix(text, reloc_class::word, text, 1);        // $0005
    f.fix(text, reloc_class::low, data, 3);         // low byte of $0003
    f.fix(text, reloc_class::high, text, 4, 0x90);  // high byte of $0090
    f.fix(text, reloc_class::long_, text, 6);       // $000007
    f.ext(text, reloc_class::word, 9, "outside");
    f.fix(text, reloc_class::low, text, 10);        // after the others: read only if they were
    f.put(data, 0, {0x02, 0x00});
    f.fix(data, reloc_class::word, text, 0); // $0002
    f.label(text, "start", 0);
    f.label(data, "table", 1);
}

TEST(O65Oracle, Reloc65AppliesEveryEntryAndFile65ReadsTheNames)
{
    if (access(RELOC65, X_OK) != 0 || access(FILE65, X_OK) != 0)
        GTEST_SKIP() << "xa65's reloc65 and file65 are not installed; the O65 oracle check is skipped";
    writer_fixture f;
    build_relocatable(f);
    temp_dir dir;
    ASSERT_FALSE(dir.path.empty());
    ASSERT_TRUE(write_file(dir.file("in.o65"), f.write(write_o65)));
    EXPECT_EQ(f.take_messages(), "");

    // TEXT moves by $1080, DATA by $2010.
    const std::string moved = RELOC65 + std::string(" -bt 4224 -bd 8208 ");
    const std::string input = " " + dir.file("in.o65") + " >/dev/null 2>&1";
    ASSERT_EQ(run(moved + "-xt -o " + dir.file("text.bin") + input), 0);
    ASSERT_EQ(run(moved + "-xd -o " + dir.file("data.bin") + input), 0);
    // reloc65 steps over long entries without applying them, so bytes 6 to 8 keep their
    // value; it still has to read the entry's length right to apply the low entry at 10.
    EXPECT_EQ(hex(read_file(dir.file("text.bin"))),
              hex({0xAD, 0x85, 0x10, 0x13, 0x11, 0x00, 0x07, 0x00, 0x00, 0x00, 0x81}));
    EXPECT_EQ(hex(read_file(dir.file("data.bin"))), hex({0x82, 0x10}));

    ASSERT_EQ(run(std::string(FILE65) + " -V " + dir.file("in.o65") + " >" + dir.file("listing.txt")), 0);
    const bytes listing = read_file(dir.file("listing.txt"));
    const std::string text(listing.begin(), listing.end());
    EXPECT_NE(text.find("text segment @ $0000 - $000b [$000b bytes]"), std::string::npos) << text;
    EXPECT_NE(text.find("Undefined Labels: 1\noutside"), std::string::npos) << text;
    EXPECT_NE(text.find("start (segID=2 (text), offset=0000)"), std::string::npos) << text;
    EXPECT_NE(text.find("table (segID=3 (data), offset=0001)"), std::string::npos) << text;
}

} // namespace
} // namespace kestrel
