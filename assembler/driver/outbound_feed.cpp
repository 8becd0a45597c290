#include "assembler/driver/outbound_feed.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/line_pieces.hpp"
#include "assembler/driver/preprocessor_arguments.hpp"
#include "assembler/driver/source_transforms.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kestrel {

void take_available(int& fd, held_messages& held)
{
    std::array<char, 1 << 16> block;
    const ssize_t got = read(fd, block.data(), block.size());
    if (got > 0)
        hold(held, block.data(), static_cast<std::size_t>(got));
    else if (got == 0 || (errno != EINTR && errno != EAGAIN))
        fd = -1;
}

namespace {

// SIGPIPE is held back while the preprocessor's input is written: a preprocessor that has
// stopped reading is told by EPIPE, and its signal must not end the run.
class pipe_signal_blocked {
public:
    pipe_signal_blocked()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigprocmask(SIG_BLOCK, &pipe_, &previous_);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~pipe_signal_blocked()
    {
        // Only the signal our own write raised is taken back.
        if (raised && !was_pending_) {
            const timespec no_wait{};
            sigtimedwait(&pipe_, nullptr, &no_wait);
        }
        sigprocmask(SIG_SETMASK, &previous_, nullptr);
    }
    pipe_signal_blocked(const pipe_signal_blocked&) = delete;
    pipe_signal_blocked& operator=(const pipe_signal_blocked&) = delete;

    bool raised = false;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool was_pending_ = false;
};

// The writing side of the feed: the preprocessor's pipes, and whether it still reads.
struct feed_writer {
    preprocessor_ends& ends;
    held_messages& early;
    held_messages& messages;
    pipe_signal_blocked& blocked;
    int text_fd;
    int messages_fd;
    bool refused = false; // the preprocessor reads no more
};

// Takes what the preprocessor has written, for each of its pipes `fds` found ready.
void take_output(feed_writer& writer, const pollfd& text, const pollfd& messages)
{
    if (text.revents != 0)
        take_available(writer.text_fd, writer.early);
    if (messages.revents != 0)
        take_available(writer.messages_fd, writer.messages);
}

// Waits until `fd` is ready for `events`, taking the preprocessor's output meanwhile;
// true once it is.
bool wait_for(feed_writer& writer, int fd, short events)
{
    std::array<pollfd, 3> fds{{{fd, events, 0}, {writer.text_fd, POLLIN, 0}, {writer.messages_fd, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), -1) < 0)
        return false;
    take_output(writer, fds[1], fds[2]);
    return fds[0].revents != 0;
}

// Writes all of `text` to the preprocessor, unless it reads no more.
void write_text(feed_writer& writer, const char* text, std::size_t size)
{
    std::size_t sent = 0;
    while (!writer.refused && sent < size) {
        const ssize_t n = write(writer.ends.input_fd, text + sent, size - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            writer.ends.fed += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            wait_for(writer, writer.ends.input_fd, POLLOUT);
        } else if (n < 0 && errno != EINTR) {
            writer.blocked.raised = writer.blocked.raised || errno == EPIPE;
            writer.refused = true;
        }
    }
}

// A block of outbound text, made from the pieces the reader holds at once.
struct outbound_block {
    std::unique_ptr<char[]> data;
    std::size_t length = 0;
};

// Room for the outbound form of all the pieces a reader can hold at once.
std::size_t block_capacity(const piece_reader& reader)
{
    return OUTBOUND_GROWTH * reader.block_size;
}

// Fills `block` with the outbound form of the reader's next pieces; false at the end of
// the input.
bool make_block(piece_reader& reader, outbound_block& block)
{
    char* pieces = nullptr;
    const std::size_t length = next_pieces(reader, pieces);
    block.length = transform_outbound(std::string_view(pieces, length), block.data.get());
    return length > 0;
}

// Reads the rest of the input and drops it.
void read_rest(piece_reader& reader)
{
    char* data = nullptr;
    while (next_block(reader, data) > 0) {
    }
}

// Makes and writes the outbound text block after block, in one thread.
void feed_in_turn(piece_reader& reader, outbound_block& block, feed_writer& writer)
{
    for (;;) {
        write_text(writer, block.data.get(), block.length);
        if (writer.refused) {
            read_rest(reader);
            return;
        }
        if (!make_block(reader, block))
            return;
    }
}

// A large input is read and transformed by a thread of its own while the run writes what it
// has made: blocks go round a small ring, the maker filling the free ones, the writer
// emptying the filled ones in order. The writer never waits on the maker without taking
// the preprocessor's output meanwhile, so the maker tells it of each block by `ready_fd`.
constexpr std::size_t RING_BLOCKS = 3;
// The maker only reads, transforms and copies, with no deep calls.
constexpr std::size_t MAKER_STACK = 1 << 18;

struct block_ring {
    piece_reader& reader;
    std::array<outbound_block, RING_BLOCKS> blocks;
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t emptied = PTHREAD_COND_INITIALIZER;
    // Guarded by `lock`:
    std::size_t first = 0;  // the oldest filled block
    std::size_t filled = 0; // blocks made and not yet written
    bool ended = false;     // the maker has read the input to its end
    bool writer_waits = false;
    // The preprocessor reads no more: the maker only reads the rest of the input.
    std::atomic<bool> refused{false};
    int ready_fd = -1;
};

void tell_writer(block_ring& ring)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(ring.ready_fd, &one, sizeof one);
}

// Whether the writer waits to be told of a change; it is told once. Called with the lock held.
bool writer_to_tell(block_ring& ring)
{
    const bool tell = ring.writer_waits;
    ring.writer_waits = false;
    return tell;
}

void* make_blocks(void* argument)
{
    block_ring& ring = *static_cast<block_ring*>(argument);
    for (;;) {
        pthread_mutex_lock(&ring.lock);
        while (ring.filled == RING_BLOCKS)
            pthread_cond_wait(&ring.emptied, &ring.lock);
        outbound_block& block = ring.blocks[(ring.first + ring.filled) % RING_BLOCKS];
        pthread_mutex_unlock(&ring.lock);
        if (ring.refused.load(std::memory_order_relaxed)) {
            read_rest(ring.reader);
            break;
        }
        if (!make_block(ring.reader, block))
            break;
        pthread_mutex_lock(&ring.lock);
        ++ring.filled;
        const bool tell = writer_to_tell(ring);
        pthread_mutex_unlock(&ring.lock);
        if (tell)
            tell_writer(ring);
    }
    pthread_mutex_lock(&ring.lock);
    ring.ended = true;
    const bool tell = writer_to_tell(ring);
    pthread_mutex_unlock(&ring.lock);
    if (tell)
        tell_writer(ring);
    return nullptr;
}

// Starts the maker with every signal held back, so that signals go on reaching the thread
// that runs the rest of the program.
bool start_maker(pthread_t& maker, block_ring& ring)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, MAKER_STACK);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const bool started = pthread_create(&maker, &attributes, make_blocks, &ring) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    pthread_attr_destroy(&attributes);
    return started;
}

// Writes the ring's blocks as they are made, until the maker has ended.
void write_blocks(block_ring& ring, feed_writer& writer)
{
    for (;;) {
        pthread_mutex_lock(&ring.lock);
        const bool have = ring.filled > 0;
        const bool ended = ring.ended;
        ring.writer_waits = !have && !ended;
        pthread_mutex_unlock(&ring.lock);
        if (!have) {
            if (ended)
                return;
            if (wait_for(writer, ring.ready_fd, POLLIN)) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t n = read(ring.ready_fd, &count, sizeof count);
            }
            continue;
        }
        const outbound_block& block = ring.blocks[ring.first];
        write_text(writer, block.data.get(), block.length);
        if (writer.refused)
            ring.refused.store(true, std::memory_order_relaxed);
        pthread_mutex_lock(&ring.lock);
        ring.first = (ring.first + 1) % RING_BLOCKS;
        --ring.filled;
        pthread_cond_signal(&ring.emptied);
        pthread_mutex_unlock(&ring.lock);
    }
}

// Feeds the rest of the input with a maker thread, once `first` (already made) has been
// written; false, with nothing done, when the thread or what it needs cannot be had.
bool feed_in_parallel(piece_reader& reader, outbound_block& first, feed_writer& writer)
{
    block_ring ring{reader, {}};
    const std::size_t capacity = block_capacity(reader);
    for (std::size_t i = 1; i < RING_BLOCKS; ++i) {
        ring.blocks[i].data.reset(new (std::nothrow) char[capacity]);
        if (!ring.blocks[i].data)
            return false;
    }
    ring.ready_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (ring.ready_fd < 0)
        return false;
    ring.blocks[0] = std::move(first);
    ring.filled = 1;
    pthread_t maker;
    if (!start_maker(maker, ring)) {
        first = std::move(ring.blocks[0]);
        close(ring.ready_fd);
        return false;
    }
    write_blocks(ring, writer);
    pthread_join(maker, nullptr);
    close(ring.ready_fd);
    return true;
}

} // namespace

int feed_preprocessor(assembler_context& ctx, const source_input& input, preprocessor_ends& ends,
                      held_messages& early, held_messages& messages)
{
    pipe_signal_blocked blocked;
    feed_writer writer{ends, early, messages, blocked, ends.text_fd, ends.messages_fd};
    piece_reader reader = make_piece_reader(input.stream);
    // The first block starts with the prelude.
    const std::string prelude = source_prelude(ctx);
    outbound_block block;
    block.data.reset(new char[prelude.size() + block_capacity(reader)]);
    std::memcpy(block.data.get(), prelude.data(), prelude.size());
    char* pieces = nullptr;
    const std::size_t length = next_pieces(reader, pieces);
    block.length = prelude.size() + transform_outbound(std::string_view(pieces, length), block.data.get() + prelude.size());
    // An input that the first block holds whole needs no second thread.
    if (reader.drained || !feed_in_parallel(reader, block, writer))
        feed_in_turn(reader, block, writer);
    close(ends.input_fd);
    ends.input_fd = -1;
    return reader.error;
}

} // namespace kestrel
