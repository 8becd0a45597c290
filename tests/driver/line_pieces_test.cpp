#include "assembler/driver/line_pieces.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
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

// Writes `text` to `fd`, giving up when it takes nothing for seconds: a reader that has
// stopped reading then fails its test instead of hanging it.
void write_all(int fd, std::string_view text)
{
    for (std::size_t done = 0; done < text.size();) {
        pollfd out{fd, POLLOUT, 0};
        if (poll(&out, 1, 5000) != 1)
            return;
        const ssize_t n = write(fd, text.data() + done, std::min<std::size_t>(text.size() - done, 4096));
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// A pipe whose writing end a thread writes `text` into, `step` bytes at a time with a
// pause now and then, and closes; what a reader of its reading end sees.
struct piped_text {
    int ends[2] = {-1, -1};
    std::thread writer;

    piped_text(std::string text, std::size_t step)
    {
        if (pipe(ends) != 0)
            ADD_FAILURE() << "no pipe";
        writer = std::thread([this, text = std::move(text), step] {
            for (std::size_t at = 0; at < text.size(); at += step) {
                write_all(ends[1], std::string_view(text).substr(at, step));
                if (at / step % 64 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            close(ends[1]);
        });
    }
    ~piped_text()
    {
        writer.join();
        close(ends[0]);
    }
};

std::string numbered_lines(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

std::string read_all_pieces(piece_reader& reader)
{
    std::string joined;
    char* piece = nullptr;
    while (const std::size_t n = next_piece(reader, piece))
        joined.append(piece, n);
    return joined;
}

TEST(line_pieces, a_pipe_is_read_whole_however_patient_the_waits)
{
    // Small writes with pauses between them, and a text far beyond what the pipe holds:
    // a patient reader must still take all of it, in order, and never leave the writer
    // waiting for good on a full pipe.
    const std::string text = numbered_lines(400'000);
    for (const int patience : {0, 2, 50}) {
        piped_text pipe(text, 4096);
        piece_reader reader = make_piece_reader_from_descriptor(pipe.ends[0]);
        reader.patience_ms = patience;
        EXPECT_EQ(read_all_pieces(reader), text) << "patience " << patience;
        EXPECT_EQ(reader.error, 0);
    }
}

TEST(line_pieces, a_patient_wait_keeps_the_side_descriptor_drained)
{
    // The writer fills the side pipe far beyond its capacity before it writes any text:
    // a wait that looked only at the text would leave both waiting on each other.
    const std::string side_text(1 << 20, 's');
    int text[2];
    int side[2];
    ASSERT_EQ(pipe(text), 0);
    ASSERT_EQ(pipe(side), 0);
    std::thread writer([&] {
        write_all(side[1], side_text);
        close(side[1]);
        write_all(text[1], "text\n");
        close(text[1]);
    });
    piece_reader reader = make_piece_reader_from_descriptor(text[0]);
    reader.patience_ms = 50;
    reader.side_fd = side[0];
    std::string side_seen;
    reader.side_sink = [&side_seen](const char* data, std::size_t size) { side_seen.append(data, size); };
    EXPECT_EQ(read_all_pieces(reader), "text\n");
    writer.join();
    close(text[0]);
    close(side[0]);
    EXPECT_EQ(side_seen, side_text);
}

} // namespace
} // namespace kestrel
