#include "assembler/driver/line_pieces.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

std::FILE* stream_of(const std::string& text)
{
    std::FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    return stream;
}

std::vector<std::string> pieces_by_characters(const std::string& text)
{
    std::FILE* stream = stream_of(text);
    std::vector<std::string> pieces;
    std::vector<char> buffer(LINE_BUFFER_SIZE);
    while (const std::size_t n = read_piece(stream, buffer.data(), buffer.size())) {
        EXPECT_EQ(buffer[n], '\0');
        pieces.emplace_back(buffer.data(), n);
    }
    std::fclose(stream);
    return pieces;
}

std::vector<std::string> pieces_by_blocks(const std::string& text)
{
    std::FILE* stream = stream_of(text);
    std::vector<std::string> pieces;
    piece_reader reader = make_piece_reader(stream);
    char* piece = nullptr;
    while (const std::size_t n = next_piece(reader, piece))
        pieces.emplace_back(piece, n);
    std::fclose(stream);
    return pieces;
}

// Both readers must cut every text the same way.
std::vector<std::string> pieces_of(const std::string& text)
{
    std::vector<std::string> pieces = pieces_by_characters(text);
    EXPECT_EQ(pieces_by_blocks(text), pieces);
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

TEST(line_pieces, pieces_do_not_depend_on_where_blocks_end)
{
    // Lines of every length up to beyond a piece, over several read blocks, so that
    // line ends, piece ends and block ends fall at every kind of offset to each other.
    std::string text;
    for (std::size_t n = 0; text.size() < 3'000'000; n = (n * 7 + 13) % 20000)
        text += std::string(n, static_cast<char>('a' + n % 26)) + "\n";
    text += "tail without line feed";
    const auto pieces = pieces_of(text);
    std::string joined;
    for (const std::string& piece : pieces)
        joined += piece;
    EXPECT_EQ(joined, text);
}

TEST(line_pieces, a_whole_text_comes_back_block_by_block)
{
    const std::string text(1'000'000, '\x01');
    std::FILE* stream = stream_of(text + "end");
    piece_reader reader = make_piece_reader(stream);
    char* piece = nullptr;
    ASSERT_EQ(next_piece(reader, piece), LINE_BUFFER_SIZE - 1);
    std::string rest;
    char* block = nullptr;
    while (const std::size_t n = next_block(reader, block))
        rest.append(block, n);
    std::fclose(stream);
    EXPECT_EQ(rest, text.substr(LINE_BUFFER_SIZE - 1) + "end");
}

} // namespace
} // namespace kestrel
