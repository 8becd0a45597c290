// Feeding a preprocessor: the text it reads is the prelude and the outbound form of the
// whole input, in order, however it reads; what it writes meanwhile is taken; one that
// stops reading ends nothing; an input that fails is reported.
#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/outbound_feed.hpp"
#include "assembler/driver/preprocessor_arguments.hpp"
#include "assembler/driver/source_transforms.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace kestrel {
namespace {

// Lines of every kind the transform changes, long enough in all to need many blocks.
std::string source_of(std::size_t lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        text += "label_" + std::to_string(i) + ": lda #$" + std::to_string(i % 100) + " ; load\n";
        if (i % 7 == 0)
            text += "#define X" + std::to_string(i) + " 1\n    .byt \"a;b#\", 'c', ';'\n";
    }
    return text;
}

std::FILE* stream_of(const std::string& text)
{
    std::FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    return stream;
}

void write_all(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

std::string read_all(int fd)
{
    std::string text;
    char block[1 << 16];
    for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(n));
    return text;
}

// A preprocessor on three pipes, in a thread: it writes `text_first` and `messages_first`
// before it reads anything, then reads at most `most` bytes of its input, in small reads
// with pauses now and then, and ends. Its input pipe holds as much as a run makes it hold.
struct fake_preprocessor {
    int input[2] = {-1, -1};
    int text[2] = {-1, -1};
    int messages[2] = {-1, -1};
    preprocessor_ends ends;
    std::string received;
    std::thread thread;

    fake_preprocessor(std::size_t most, std::string text_first = {}, std::string messages_first = {})
    {
        EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(text, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(messages, O_CLOEXEC), 0);
        fcntl(input[1], F_SETFL, O_NONBLOCK);
        fcntl(input[1], F_SETPIPE_SZ, 1 << 20);
        ends.input_fd = input[1];
        ends.text_fd = text[0];
        ends.messages_fd = messages[0];
        thread = std::thread([this, most, text_first = std::move(text_first),
                              messages_first = std::move(messages_first)] {
            write_all(messages[1], messages_first);
            write_all(text[1], text_first);
            char block[5000];
            for (std::size_t reads = 0; received.size() < most; ++reads) {
                const ssize_t n = read(input[0], block, std::min(sizeof block, most - received.size()));
                if (n <= 0)
                    break;
                received.append(block, static_cast<std::size_t>(n));
                if (reads % 200 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            close(input[0]);
            close(text[1]);
            close(messages[1]);
        });
    }
    ~fake_preprocessor()
    {
        if (thread.joinable())
            thread.join();
        close(text[0]);
        close(messages[0]);
    }

    // Once the feed has ended: the rest of what it wrote, and its end.
    void finish(held_messages& early, held_messages& said)
    {
        const std::string text_rest = read_all(text[0]);
        hold(early, text_rest.data(), text_rest.size());
        const std::string messages_rest = read_all(messages[0]);
        hold(said, messages_rest.data(), messages_rest.size());
        thread.join();
    }
};

std::string outbound_text(const assembler_context& ctx, const std::string& source)
{
    std::string expected = source_prelude(ctx);
    transform_outbound(source, expected);
    return expected;
}

bool pipe_signal_pending()
{
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}

TEST(outbound_feed, the_preprocessor_reads_the_prelude_and_every_line_in_order)
{
    assembler_context ctx;
    // A small input is fed in one piece, a large one block after block while it is read.
    for (const std::size_t lines : {10, 150'000}) {
        const std::string source = source_of(lines);
        std::FILE* stream = stream_of(source);
        fake_preprocessor preprocessor(SIZE_MAX);
        held_messages early;
        held_messages said;
        EXPECT_EQ(feed_preprocessor(ctx, source_input{stream, "in.s"}, preprocessor.ends, early, said), 0);
        EXPECT_EQ(preprocessor.ends.input_fd, -1);
        preprocessor.finish(early, said);
        const std::string expected = outbound_text(ctx, source);
        EXPECT_EQ(preprocessor.received.size(), expected.size());
        EXPECT_TRUE(preprocessor.received == expected) << lines << " lines";
        EXPECT_EQ(preprocessor.ends.fed, expected.size());
        std::fclose(stream);
    }
}

TEST(outbound_feed, what_the_preprocessor_writes_meanwhile_is_taken)
{
    // It writes more than its pipes hold before it reads any input: the feed must take it
    // all while it waits to write, or both would wait for ever.
    assembler_context ctx;
    const std::string source = source_of(150'000);
    const std::string text_first(600'000, 't');
    const std::string messages_first(700'000, 'm');
    std::FILE* stream = stream_of(source);
    fake_preprocessor preprocessor(SIZE_MAX, text_first, messages_first);
    held_messages early;
    held_messages said;
    EXPECT_EQ(feed_preprocessor(ctx, source_input{stream, "in.s"}, preprocessor.ends, early, said), 0);
    preprocessor.finish(early, said);
    EXPECT_TRUE(preprocessor.received == outbound_text(ctx, source));
    EXPECT_EQ(early.memory, text_first);
    EXPECT_EQ(said.memory, messages_first);
    std::fclose(stream);
}

TEST(outbound_feed, a_preprocessor_that_stops_reading_gets_no_more_and_the_input_is_read_through)
{
    // It stops at once, or once the pipe is full of text it will never read, with much of
    // the input still to come.
    assembler_context ctx;
    struct stop {
        std::size_t lines;
        std::size_t most;
    };
    for (const stop s : {stop{10, 100}, stop{300'000, 100}, stop{300'000, 2'000'000}}) {
        const std::string source = source_of(s.lines);
        std::FILE* stream = stream_of(source);
        fake_preprocessor preprocessor(s.most);
        held_messages early;
        held_messages said;
        EXPECT_EQ(feed_preprocessor(ctx, source_input{stream, "in.s"}, preprocessor.ends, early, said), 0);
        preprocessor.finish(early, said);
        EXPECT_TRUE(preprocessor.received == outbound_text(ctx, source).substr(0, s.most));
        EXPECT_EQ(std::ftell(stream), static_cast<long>(source.size())) << s.lines << " lines";
        EXPECT_FALSE(pipe_signal_pending());
        std::fclose(stream);
    }
}

// A stream whose reads fail once `good` bytes of `text` have been read.
struct failing_source {
    std::string text;
    std::size_t good;
    std::size_t at = 0;
};

ssize_t read_failing(void* cookie, char* into, std::size_t size)
{
    failing_source& source = *static_cast<failing_source*>(cookie);
    if (source.at >= source.good) {
        errno = EIO;
        return -1;
    }
    const std::size_t n = std::min(size, source.good - source.at);
    source.text.copy(into, n, source.at);
    source.at += n;
    return static_cast<ssize_t>(n);
}

TEST(outbound_feed, an_input_that_fails_half_way_gives_its_reason)
{
    assembler_context ctx;
    for (const std::size_t good : {1000, 3'000'000}) {
        failing_source source{source_of(150'000), good};
        cookie_io_functions_t functions{};
        functions.read = read_failing;
        std::FILE* stream = fopencookie(&source, "r", functions);
        fake_preprocessor preprocessor(SIZE_MAX);
        held_messages early;
        held_messages said;
        EXPECT_EQ(feed_preprocessor(ctx, source_input{stream, "in.s"}, preprocessor.ends, early, said), EIO);
        preprocessor.finish(early, said);
        const std::string expected = outbound_text(ctx, source.text);
        EXPECT_LE(preprocessor.received.size(), expected.size());
        EXPECT_TRUE(expected.compare(0, preprocessor.received.size(), preprocessor.received) == 0) << good;
        std::fclose(stream);
    }
}

} // namespace
} // namespace kestrel
