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
#include <fcntl.h>
#include <memory>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/uio.h>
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
    bool refused = false;    // the preprocessor reads no more
    bool may_lend = true;    // the system lets the pipe take pages by reference
};

// Takes what the preprocessor has written, from each of its pipes found ready.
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

// Hands all of `text` to the preprocessor, unless it reads no more. With `lend`, the pipe
// is given the pages of `text` themselves where the system allows it, which saves copying
// them into the pipe while the preprocessor waits for the pipe; true then, and those pages
// must never be written again: they are read when the preprocessor comes to them.
bool write_text(feed_writer& writer, const char* text, std::size_t size, bool lend)
{
    bool lent = false;
    std::size_t sent = 0;
    while (!writer.refused && sent < size) {
        const bool lending = lend && writer.may_lend;
        ssize_t n = 0;
        if (lending) {
            iovec rest{const_cast<char*>(text + sent), size - sent};
            n = vmsplice(writer.ends.input_fd, &rest, 1, SPLICE_F_NONBLOCK);
        } else {
            n = write(writer.ends.input_fd, text + sent, size - sent);
        }
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            writer.ends.fed += static_cast<std::size_t>(n);
            lent = lent || lending;
        } else if (n < 0 && errno == EAGAIN) {
            wait_for(writer, writer.ends.input_fd, POLLOUT);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && lending && errno != EPIPE) {
            writer.may_lend = false; // copied from now on
        } else if (n < 0) {
            writer.blocked.raised = writer.blocked.raised || errno == EPIPE;
            writer.refused = true;
        }
    }
    return lent;
}

void close_input(preprocessor_ends& ends)
{
    if (ends.input_fd >= 0)
        close(ends.input_fd);
    ends.input_fd = -1;
}

// Room for the outbound form of all the pieces a reader can hold at once.
std::size_t block_capacity(const piece_reader& reader)
{
    return OUTBOUND_GROWTH * reader.block_size;
}

// Writes the outbound form of the reader's next pieces to `block`, which has the room of
// block_capacity; returns its length, 0 at the end of the input.
std::size_t make_block(piece_reader& reader, char* block)
{
    char* pieces = nullptr;
    const std::size_t length = next_pieces(reader, pieces);
    return transform_outbound(std::string_view(pieces, length), block);
}

// Reads the rest of the input and drops it.
void read_rest(piece_reader& reader)
{
    char* data = nullptr;
    while (next_block(reader, data) > 0) {
    }
}

// Writes `length` bytes of `block`, then makes and writes the rest of the outbound text
// block after block, in this thread.
void feed_in_turn(piece_reader& reader, char* block, std::size_t length, feed_writer& writer)
{
    while (length > 0) {
        write_text(writer, block, length, false);
        if (writer.refused) {
            read_rest(reader);
            break;
        }
        length = make_block(reader, block);
    }
    close_input(writer.ends);
}

// A large input is read and transformed by a thread of its own, the maker, while the run
// writes what it has made. Blocks go round a ring, in its order: those lent to the pipe
// (its reader has yet to read them), those filled (made, not yet written), then the free
// ones, which the maker fills. A lent block is free again once the pipe's reader has read
// past its end. The writer never waits on the maker without taking the preprocessor's
// output meanwhile, so the maker tells it of each block by `ready_fd`. Every block but
// the last holds nearly a whole read block of text, so a pipe that holds less than the
// ring can never hold all of its blocks while the maker waits for one; into a larger
// pipe the blocks are copied instead.
constexpr std::size_t RING_BLOCKS = 8;
// The maker only reads, transforms and copies, with no deep calls.
constexpr std::size_t MAKER_STACK = 1 << 18;

struct block_ring {
    piece_reader& reader;
    char* memory = nullptr; // RING_BLOCKS blocks of `capacity` bytes, mapped at once
    std::size_t capacity = 0;
    std::array<std::size_t, RING_BLOCKS> lengths{};
    std::array<std::size_t, RING_BLOCKS> lent_until{}; // what had been fed once it was lent
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t freed = PTHREAD_COND_INITIALIZER;
    // Guarded by `lock`:
    std::size_t first = 0;  // the oldest lent block, or else the oldest filled one
    std::size_t lent = 0;
    std::size_t filled = 0;
    bool ended = false;     // the maker has read the input to its end
    bool writer_waits = false;
    // The preprocessor reads no more: the maker only reads the rest of the input.
    std::atomic<bool> refused{false};
    int ready_fd = -1;

    char* block(std::size_t index) const { return memory + index * capacity; }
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
        while (ring.lent + ring.filled == RING_BLOCKS)
            pthread_cond_wait(&ring.freed, &ring.lock);
        const std::size_t index = (ring.first + ring.lent + ring.filled) % RING_BLOCKS;
        pthread_mutex_unlock(&ring.lock);
        if (ring.refused.load(std::memory_order_relaxed)) {
            read_rest(ring.reader);
            break;
        }
        ring.lengths[index] = make_block(ring.reader, ring.block(index));
        if (ring.lengths[index] == 0)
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

// How much of what has been fed the pipe's reader has read.
std::size_t read_from_pipe(const feed_writer& writer)
{
    const std::size_t unread = waiting_bytes(writer.ends.input_fd);
    return unread <= writer.ends.fed ? writer.ends.fed - unread : 0;
}

// Frees the lent blocks that were read once `read` bytes had been. Called with the lock
// held.
void free_lent_blocks(block_ring& ring, std::size_t read)
{
    const std::size_t lent = ring.lent;
    while (ring.lent > 0 && ring.lent_until[ring.first] <= read) {
        ring.first = (ring.first + 1) % RING_BLOCKS;
        --ring.lent;
    }
    if (ring.lent < lent)
        pthread_cond_signal(&ring.freed);
}

// Writes `first`, then the ring's blocks as they are made, until the maker has ended.
void write_blocks(block_ring& ring, const char* first, std::size_t first_length, feed_writer& writer)
{
    write_text(writer, first, first_length, false);
    for (;;) {
        // Only this thread changes what is lent. The pipe is asked before the lock is
        // taken, since it answers only once its reader has done with it.
        const std::size_t read_so_far = ring.lent > 0 ? read_from_pipe(writer) : 0;
        pthread_mutex_lock(&ring.lock);
        free_lent_blocks(ring, read_so_far);
        const bool have = ring.filled > 0;
        const bool ended = ring.ended;
        ring.writer_waits = !have && !ended;
        const std::size_t index = (ring.first + ring.lent) % RING_BLOCKS;
        pthread_mutex_unlock(&ring.lock);
        if (!have) {
            if (ended)
                break;
            if (wait_for(writer, ring.ready_fd, POLLIN)) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t n = read(ring.ready_fd, &count, sizeof count);
            }
            continue;
        }
        const bool lent = write_text(writer, ring.block(index), ring.lengths[index], true);
        if (writer.refused)
            ring.refused.store(true, std::memory_order_relaxed);
        pthread_mutex_lock(&ring.lock);
        --ring.filled;
        if (lent) {
            ring.lent_until[index] = writer.ends.fed;
            ++ring.lent;
        } else {
            // Copied into the pipe, or not written at all: free at once. Only the oldest
            // filled block can be, and only once no block before it is still lent.
            if (ring.lent == 0)
                ring.first = (ring.first + 1) % RING_BLOCKS;
            else {
                ring.lent_until[index] = 0;
                ++ring.lent;
            }
            pthread_cond_signal(&ring.freed);
        }
        pthread_mutex_unlock(&ring.lock);
    }
    close_input(writer.ends);
}

// Feeds the first block and then the rest of the input with a maker thread; false, with
// nothing done, when the thread or what it needs cannot be had.
bool feed_in_parallel(piece_reader& reader, const char* first, std::size_t first_length, feed_writer& writer)
{
    block_ring ring{reader};
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    ring.capacity = (block_capacity(reader) + page - 1) / page * page;
    void* memory = mmap(nullptr, RING_BLOCKS * ring.capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    ring.memory = static_cast<char*>(memory);
    // Lent blocks are freed by asking the pipe how much of its text is still unread.
    const int pipe_size = fcntl(writer.ends.input_fd, F_GETPIPE_SZ);
    writer.may_lend = pipe_size > 0 &&
                      static_cast<std::size_t>(pipe_size) < RING_BLOCKS * (reader.block_size - LINE_BUFFER_SIZE) &&
                      waiting_bytes(writer.ends.input_fd) != SIZE_MAX;
    ring.ready_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    pthread_t maker;
    const bool started = ring.ready_fd >= 0 && start_maker(maker, ring);
    if (started) {
        write_blocks(ring, first, first_length, writer);
        pthread_join(maker, nullptr);
    }
    if (ring.ready_fd >= 0)
        close(ring.ready_fd);
    // The pipe keeps the pages it still holds.
    munmap(memory, RING_BLOCKS * ring.capacity);
    return started;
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
    const std::unique_ptr<char[]> first(new char[prelude.size() + block_capacity(reader)]);
    std::memcpy(first.get(), prelude.data(), prelude.size());
    const std::size_t length = prelude.size() + make_block(reader, first.get() + prelude.size());
    // An input that the first block holds whole needs no second thread.
    if (reader.drained || !feed_in_parallel(reader, first.get(), length, writer))
        feed_in_turn(reader, first.get(), length, writer);
    return reader.error;
}

} // namespace kestrel
