/*
 * Runs the linker in this process on a base ROM and an IPS patch, then compares the image file
 * with the same records copied over the base in memory. Each round writes both inputs to a scratch
 * directory, hands their paths to run_linker as a command line, and reads back the image and the
 * base. The directory is removed when its round ends, so the results have to be read before that.
 */
#include "linker/link_run.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kestrel::linker {
namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

struct scratch_dir {
    fs::path dir = fs::temp_directory_path() / ("kestrel-rom-image-" + std::to_string(::getpid()));
    scratch_dir() { fs::create_directories(dir); }
    ~scratch_dir()
    {
        // With an error code remove_all reports a failure instead of throwing, and a throw out of
        // a destructor would end the process.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void write_bytes(const fs::path& path, const bytes& content)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

bytes read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int link(std::vector<std::string> args)
{
    // The pointers lead into the strings of args, which therefore have to outlive the call; the
    // closing null is not counted in argc.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::FILE* messages = std::tmpfile();
    const int status = run_linker(static_cast<int>(args.size()), argv.data(), messages);
    std::fclose(messages);
    return status;
}

struct record {
    std::uint32_t offset;
    bytes data;
};

bytes patch_of(const std::vector<record>& records)
{
    bytes patch{'P', 'A', 'T', 'C', 'H'};
    for (const record& r : records) {
        // Offset and length go high byte first: 300 bytes at 0x012345 begin with 01 23 45 01 2C. A
        // record needs 1 to 65535 bytes, as a zero length introduces a run-length record in IPS.
        patch.insert(patch.end(), {static_cast<std::uint8_t>(r.offset >> 16), static_cast<std::uint8_t>(r.offset >> 8),
                                   static_cast<std::uint8_t>(r.offset), static_cast<std::uint8_t>(r.data.size() >> 8),
                                   static_cast<std::uint8_t>(r.data.size())});
        patch.insert(patch.end(), r.data.begin(), r.data.end());
    }
    patch.insert(patch.end(), {'E', 'O', 'F'});
    return patch;
}

// A patch applied with --base changes exactly the bytes of its records: every other byte
// of the base, the copier header among them, is the same in the image.
TEST(rom_image, PatchOverBaseChangesExactlyItsRecords)
{
    const std::vector<record> records{{0x000010, {0xAA, 0xBB, 0xCC}},
                                      {0x00FFDC, {1, 2, 3, 4}},
                                      {0x012345, bytes(300, 0x5A)},
                                      {0x01FFFF, {0x77}}};
    for (const std::size_t header : {std::size_t{0}, std::size_t{512}}) {
        scratch_dir scratch;
        bytes base(header + 0x20000);
        // Adding i >> 8 makes byte i + 512 differ from byte i by 2, so content shifted by the
        // length of the header is noticed.
        for (std::size_t i = 0; i < base.size(); ++i)
            base[i] = static_cast<std::uint8_t>(i * 37 + (i >> 8));
        write_bytes(scratch.dir / "base.sfc", base);
        write_bytes(scratch.dir / "fix.ips", patch_of(records));
        const fs::path image = scratch.dir / "new.sfc";
        ASSERT_EQ(link({"kestrel-link", "--base", (scratch.dir / "base.sfc").string(), "--image", image.string(),
                        (scratch.dir / "fix.ips").string()}),
                  0);

        bytes expected = base;
        // Record offsets do not count the copier header: with 512 bytes of it, the record for 0x10
        // belongs at file byte 0x210.
        for (const record& r : records)
            std::copy(r.data.begin(), r.data.end(), expected.begin() + static_cast<std::ptrdiff_t>(header + r.offset));
        const bytes got = read_bytes(image);
        ASSERT_EQ(got.size(), expected.size()) << "header " << header;
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << "at byte " << i << ", header " << header;
        EXPECT_EQ(read_bytes(scratch.dir / "base.sfc"), base) << "the base is left as it was";
    }
}

} // namespace
} // namespace kestrel::linker
