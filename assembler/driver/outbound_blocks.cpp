#include "assembler/driver/outbound_blocks.hpp"

#include "assembler/driver/source_transforms.hpp"

#include <array>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

namespace kestrel {

std::size_t make_block(std::string_view prefix, std::string_view pieces, char* block)
{
    prefix.copy(block, prefix.size());
    return prefix.size() + transform_outbound(pieces, block + prefix.size());
}

char* room_for(block_buffer& buffer, std::size_t size)
{
    if (buffer.capacity < size) {
        buffer.data.reset(new char[size]);
        buffer.capacity = size;
    }
    return buffer.data.get();
}

void read_rest(piece_reader& reader)
{
    char* data = nullptr;
    while (next_block(reader, data) > 0) {
    }
}

namespace {

// A large input is read and transformed by a thread of its own, the maker, while the run
// writes what it has made. Blocks go round a ring, in its order: those lent to the pipe
// (its reader has yet to read them), those filled (made, not yet written), then the free
// ones, which the maker fills. A lent block is free again once the pipe's reader has read
// past its end. The writer never waits on the maker without taking the preprocessor's
// output meanwhile, so the maker tells it of each block by `ready_fd`. It frees what has
// been read whenever it comes round, but it is not told when the pipe is read: it must
// never wait for the maker while the maker waits for a block. Every block but the last
// holds more than a read block less a piece, and the pipe is read in order, so a pipe
// that holds less than all blocks of the ring but one can never hold every lent block
// at once, and the maker always has one to fill; into a larger pipe the blocks are copied
// instead. A preprocessor that reads no more will never free the blocks it holds: the
// maker then only reads the rest of the input.
constexpr std::size_t RING_BLOCKS = 8;
// All the same, while blocks are lent the writer looks at least this often for those
// read meanwhile, so that no case overlooked here can leave both waiting for good.
constexpr int LENT_CHECK_MS = 10;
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
    // The preprocessor reads no more: the maker only reads the rest of the input, and
    // waits for no block (those lent will never be read).
    bool refused = false;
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
        while (ring.lent + ring.filled == RING_BLOCKS && !ring.refused)
            pthread_cond_wait(&ring.freed, &ring.lock);
        const std::size_t index = (ring.first + ring.lent + ring.filled) % RING_BLOCKS;
        const bool refused = ring.refused;
        pthread_mutex_unlock(&ring.lock);
        if (refused) {
            read_rest(ring.reader);
            break;
        }
        char* pieces = nullptr;
        const std::size_t length = next_pieces(ring.reader, pieces);
        if (length == 0)
            break;
        ring.lengths[index] = make_block({}, std::string_view(pieces, length), ring.block(index));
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

// Writes the ring's blocks as they are made, until the maker has ended; then closes the
// preprocessor's input.
void write_blocks(block_ring& ring, feed_writer& writer)
{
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
            if (wait_for(writer, ring.ready_fd, POLLIN, ring.lent > 0 ? LENT_CHECK_MS : -1)) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t n = read(ring.ready_fd, &count, sizeof count);
            }
            continue;
        }
        const bool lent = write_text(writer, ring.block(index), ring.lengths[index], true);
        pthread_mutex_lock(&ring.lock);
        --ring.filled;
        if (lent) {
            ring.lent_until[index] = writer.ends.fed;
            ++ring.lent;
        } else if (ring.lent == 0) {
            // Copied into the pipe, or not written at all: free at once, unless a block
            // before it is still lent; then it is freed with that one.
            ring.first = (ring.first + 1) % RING_BLOCKS;
        } else {
            ring.lent_until[index] = 0;
            ++ring.lent;
        }
        ring.refused = writer.refused;
        if (!lent || ring.refused)
            pthread_cond_signal(&ring.freed);
        pthread_mutex_unlock(&ring.lock);
    }
    close_input(writer.ends);
}

} // namespace

bool feed_in_parallel(piece_reader& reader, std::string_view prelude, std::string_view first, feed_writer& writer)
{
    block_ring ring{reader};
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    ring.capacity = (prelude.size() + OUTBOUND_GROWTH * reader.block_size + page - 1) / page * page;
    void* memory = mmap(nullptr, RING_BLOCKS * ring.capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    ring.memory = static_cast<char*>(memory);
    // Lent blocks are freed by asking the pipe how much of its text is still unread.
    const int pipe_size = fcntl(writer.ends.input_fd, F_GETPIPE_SZ);
    writer.may_lend = pipe_size > 0 &&
                      static_cast<std::size_t>(pipe_size) < (RING_BLOCKS - 1) * (reader.block_size - LINE_BUFFER_SIZE) &&
                      waiting_bytes(writer.ends.input_fd) != SIZE_MAX;
    ring.lengths[0] = make_block(prelude, first, ring.block(0));
    ring.filled = 1;
    ring.ready_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    pthread_t maker;
    const bool started = ring.ready_fd >= 0 && start_maker(maker, ring);
    if (started) {
        write_blocks(ring, writer);
        pthread_join(maker, nullptr);
    }
    if (ring.ready_fd >= 0)
        close(ring.ready_fd);
    // The pipe keeps the pages it still holds.
    munmap(memory, RING_BLOCKS * ring.capacity);
    return started;
}

} // namespace kestrel
