// Inputs are read whole, but never beyond the input bound: a regular file that is larger
// is refused before a byte of it is read, and a device or pipe once it passes the bound.
#include "linker/file_bytes.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

namespace kestrel::linker {
namespace {

using bytes = std::vector<std::uint8_t>;

TEST(file_bytes, regular_files_up_to_the_bound_are_read_whole_from_their_start)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const bytes content{1, 2, 3, 4, 5};
    std::fwrite(content.data(), 1, content.size(), file); // left positioned at the end
    bytes read_back;
    EXPECT_EQ(read_whole_file(file, read_back, content.size()), file_read_result::complete);
    EXPECT_EQ(read_back, content);
    EXPECT_EQ(read_whole_file(file, read_back, content.size() - 1), file_read_result::too_large);
    std::fclose(file);
}

TEST(file_bytes, a_larger_regular_file_is_refused_without_reading_it)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // A sparse file one byte past the bound: reading it would take 64 MiB.
    ASSERT_EQ(ftruncate(fileno(file), static_cast<off_t>(MAX_INPUT_BYTES) + 1), 0);
    bytes read_back;
    EXPECT_EQ(read_whole_file(file, read_back), file_read_result::too_large);
    EXPECT_EQ(read_back.capacity(), 0u);
    std::fclose(file);
}

TEST(file_bytes, a_device_that_never_ends_is_refused_past_the_bound)
{
    std::FILE* file = std::fopen("/dev/zero", "rb");
    ASSERT_NE(file, nullptr);
    bytes read_back;
    EXPECT_EQ(read_whole_file(file, read_back, 100000), file_read_result::too_large);
    EXPECT_LE(read_back.capacity(), 100001u);
    std::fclose(file);
}

} // namespace
} // namespace kestrel::linker
