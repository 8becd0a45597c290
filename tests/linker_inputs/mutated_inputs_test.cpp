// Runs the whole linker on a few hundred deterministic mutations of valid O65 objects
// and IPS patches (truncations, flipped bytes, huge length and count fields) and checks
// that every run ends normally and that memory stays a small multiple of the input.
// The allocation counter replaces the global operator new, so this test has an
// executable of its own.
#include "linker/link_run.hpp"
#include "tests/support/stream_text.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<std::size_t> live_bytes{0};
std::atomic<std::size_t> peak_bytes{0};

void* counted_allocation(std::size_t size)
{
    // The size is kept in front of the block, so that delete knows what it frees.
    void* block = std::malloc(size + sizeof(std::max_align_t));
    if (!block)
        return nullptr;
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = live_bytes += size;
    for (std::size_t peak = peak_bytes; now > peak && !peak_bytes.compare_exchange_weak(peak, now);) {
    }
    return static_cast<char*>(block) + sizeof(std::max_align_t);
}

void counted_release(void* pointer)
{
    if (!pointer)
        return;
    void* block = static_cast<char*>(pointer) - sizeof(std::max_align_t);
    live_bytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    if (void* p = counted_allocation(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_release(p); }
void operator delete(void* p) noexcept { counted_release(p); }
void operator delete[](void* p) noexcept { counted_release(p); }
void operator delete(void* p, std::size_t) noexcept { counted_release(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_release(p); }

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

// A 16-bit object as kestrel writes it: TEXT of 12 bytes at $1000 with a word and a high
// relocation to itself, a long and a seg entry for undefined names, a link option and
// two globals.
bytes sample_o65()
{
    bytes file{0x01, 0x00, 'o', '6', '5', 0x00, 0x00, 0x90};
    const std::uint16_t header[9] = {0x1000, 12, 0x2000, 2, 0, 0, 0, 0, 0};
    for (std::uint16_t field : header) {
        file.push_back(static_cast<std::uint8_t>(field));
        file.push_back(static_cast<std::uint8_t>(field >> 8));
    }
    const bytes rest{
        0x07, 0x0A, 0x01, 0x03, 0x00, 0x00, 0x00,                               // link group 3
        0x10, 0x02, 'k', 'e', 's', 't', 'r', 'e', 'l', ' ', '1', '.', '6', '.', '0', 0x00, 0x00, // name, end
        0x20, 0x02, 0x10, 0x40, 0x10, 0x22, 0x00, 0x00, 0x00, 0xAD, 0x00, 0x00, // TEXT
        0xA9, 0x00,                                                             // DATA
        0x02, 0x00, 'f', 'a', 'r', 0x00, 'n', 'e', 'a', 'r', 0x00,              // undefined names
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x22,
        0x82,                                                                   // word at $1001
        0x03, 0x42, 0x34,                                                       // high at $1004
        0x02, 0xC0, 0x00, 0x00,                                                 // long far at $1006
        0x04, 0xA0, 0x01, 0x00, 0x12, 0x00,                                     // seg near at $100A
        0x00, 0x00,                                                             // tables end
        0x02, 0x00, 's', 't', 'a', 'r', 't', 0x00, 0x02, 0x00, 0x10,            // globals
        'd', 'a', 't', 'a', 0x00, 0x03, 0x00, 0x20,
    };
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

// Two data blocks and a global and an extern record inside the first.
bytes sample_ips()
{
    return {'P', 'A', 'T', 'C', 'H', 0x01, 0x80, 0x00, 0x00, 0x04, 0x20, 0x00, 0x00, 0x60,
            0x00, 0x00, 0x02, 0x00, 0x06, 'h', 'o', 0x00, 0x00, 0x80, 0x01,
            0x00, 0x00, 0x01, 0x00, 0x08, 'f', 'a', 'r', 0x00, 0x01, 0x80, 0x01, 0x02,
            0x02, 0x00, 0x00, 0x00, 0x02, 0xEA, 0xEA, 'E', 'O', 'F'};
}

// Deterministic mutations: every truncation, single flipped bytes, and fields set to
// their largest values.
std::vector<bytes> mutations_of(const bytes& valid, std::uint32_t seed)
{
    std::vector<bytes> out;
    for (std::size_t length = 0; length < valid.size(); ++length)
        out.emplace_back(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length));
    std::uint32_t state = seed;
    auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (int i = 0; i < 120; ++i) {
        bytes changed = valid;
        changed[next() % changed.size()] ^= static_cast<std::uint8_t>(1u << (next() % 8));
        out.push_back(std::move(changed));
    }
    for (std::size_t at = 0; at + 1 < valid.size(); ++at) {
        bytes huge = valid;
        huge[at] = 0xFF;
        huge[at + 1] = 0xFF;
        out.push_back(std::move(huge));
    }
    return out;
}

// The bytes the run-length records of a patch stand for beyond the file's own: a few
// bytes of a run become up to 64 KiB of a block, which the link holds like any other.
std::size_t run_bytes(const bytes& file)
{
    if (file.size() < 5 || !std::equal(file.begin(), file.begin() + 5, "PATCH"))
        return 0;
    std::size_t total = 0;
    for (std::size_t at = 5; at + 5 <= file.size();) {
        const std::size_t length = std::size_t{file[at + 3]} << 8 | file[at + 4];
        at += 5;
        if (length != 0) {
            at += length;
        } else if (at + 2 <= file.size()) {
            total += std::size_t{file[at]} << 8 | file[at + 1];
            at += 3;
        }
    }
    return total;
}

struct scratch {
    fs::path dir = fs::temp_directory_path() / ("kestrel-mutations-" + std::to_string(::getpid()));
    scratch() { fs::create_directories(dir); }
    ~scratch()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void write_file(const fs::path& path, const bytes& content)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

// Links `inputs` in this process; gives the exit status and the peak of live heap bytes.
int link(const scratch& where, const std::vector<bytes>& inputs, std::size_t& peak, std::FILE* messages)
{
    std::vector<std::string> args{"kestrel-link", "-o", (where.dir / "out.ips").string()};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const fs::path path = where.dir / ("in" + std::to_string(i));
        write_file(path, inputs[i]);
        args.push_back(path.string());
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::size_t before = live_bytes;
    peak_bytes = before;
    const int status = kestrel::linker::run_linker(static_cast<int>(args.size()), argv.data(), messages);
    peak = peak_bytes - before;
    return status;
}

TEST(mutated_inputs, every_run_ends_normally_in_bounded_memory)
{
    scratch where;
    std::FILE* messages = std::tmpfile();
    ASSERT_NE(messages, nullptr);
    const bytes o65 = sample_o65();
    const bytes ips = sample_ips();

    std::size_t peak = 0;
    ASSERT_EQ(link(where, {o65, ips}, peak, messages), 1); // "near" and "far" stay undefined
    const std::size_t baseline = peak;
    const std::string valid_messages = kestrel::testing::stream_text(messages);
    EXPECT_EQ(valid_messages.find("Error: " + (where.dir / "in").string()), std::string::npos) << valid_messages;
    std::rewind(messages);

    std::size_t runs = 0;
    for (const auto& [valid, other, seed] : {std::tuple{o65, ips, 7u}, std::tuple{ips, o65, 11u}}) {
        for (const bytes& mutated : mutations_of(valid, seed)) {
            const int status = link(where, {mutated, other}, peak, messages);
            EXPECT_TRUE(status == 0 || status == 1) << "run " << runs;
            // Every buffer is bounded by the input: a small multiple of it beyond the
            // valid run's own needs.
            EXPECT_LE(peak, baseline + 64 * (mutated.size() + run_bytes(mutated)) + 4096) << "run " << runs;
            ++runs;
            std::rewind(messages); // keep the message file small
        }
    }
    EXPECT_GT(runs, 300u);
    std::fclose(messages);
}

// Many modules of next to nothing: a module without bytes costs under 200 bytes, so
// that even the smallest inputs take memory of a small multiple of their size.
TEST(mutated_inputs, many_tiny_modules_stay_within_a_small_multiple_of_the_input)
{
    scratch where;
    std::FILE* messages = std::tmpfile();
    ASSERT_NE(messages, nullptr);

    // 100 000 runs of no bytes, each an empty block of its own.
    bytes patch{'P', 'A', 'T', 'C', 'H'};
    for (std::uint32_t i = 0; i < 100000; ++i) {
        const std::uint32_t offset = 0x010000 + i * 4;
        patch.insert(patch.end(), {static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
                                   static_cast<std::uint8_t>(offset), 0, 0, 0, 0, 0xEA});
    }
    patch.insert(patch.end(), {'E', 'O', 'F'});
    std::size_t peak = 0;
    ASSERT_EQ(link(where, {patch}, peak, messages), 0);
    EXPECT_LE(peak, 48 * patch.size());

    // 2000 objects without bytes or names.
    bytes empty_object{0x01, 0x00, 'o', '6', '5', 0x00, 0x00, 0x90};
    empty_object.resize(empty_object.size() + 18);
    empty_object.insert(empty_object.end(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    const std::vector<bytes> objects(2000, empty_object);
    ASSERT_EQ(link(where, objects, peak, messages), 0);
    EXPECT_LE(peak, 48 * objects.size() * empty_object.size());
    std::fclose(messages);
}

} // namespace
