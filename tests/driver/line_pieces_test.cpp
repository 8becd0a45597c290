#include "assembler/driver/line_pieces.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

std::vector<std::string> pieces_of(const std::string& text)
{
    std::FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    std::vector<std::string> pieces;
    std::vector<char> buffer(LINE_BUFFER_SIZE);
    while (const std::size_t n = read_piece(stream, buffer.data(), buffer.size())) {
        EXPECT_EQ(buffer[n], '\0');
        pieces.emplace_back(buffer.data(), n);
    }
    std::fclose(stream);
    return pieces;
}

TEST(line_pieces, lines_come_whole_with_their_line_feed)
{
    EXPECT_EQ(pieces_of("a\n\nb"), (std::vector<std::string>{"a\n", "\n", "b"}));
    EXPECT_TRUE(pieces_of("").empty());
}

TEST(line_pieces, long_lines_come_in_pieces_of_the_buffer_size)
{
    const std::size_t most = LINE_BUFFER_SIZE - 1;
    const std::string line(100000, 'x');
    const auto pieces = pieces_of(line + "\ny\n");
    ASSERT_EQ(pieces.size(), 100000 / most + 2);
    for (std::size_t i = 0; i + 2 < pieces.size(); ++i)
        EXPECT_EQ(pieces[i].size(), most);
    EXPECT_EQ(pieces[pieces.size() - 2], std::string(100000 % most, 'x') + "\n");
    EXPECT_EQ(pieces.back(), "y\n");
}

TEST(line_pieces, a_line_that_just_fills_the_buffer_leaves_its_line_feed_alone)
{
    const std::string line(LINE_BUFFER_SIZE - 1, 'x');
    EXPECT_EQ(pieces_of(line + "\n"), (std::vector<std::string>{line, "\n"}));
}

TEST(line_pieces, bytes_pass_unchanged)
{
    const std::string text("a\0\xff\x80\r\n", 6);
    EXPECT_EQ(pieces_of(text), std::vector<std::string>{text});
}

} // namespace
} // namespace kestrel
