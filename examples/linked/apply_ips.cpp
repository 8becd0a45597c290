// Applies an IPS patch to an image file, creating a blank (zero-filled) 4 MiB image when
// the file does not exist, and prints one line per record: where it went and its size.
// A small helper for the example build, not part of the toolchain.
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t image_size = 4u << 20;

bool read_file(const char* name, std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(name, "rb");
    if (!file)
        return false;
    std::uint8_t chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

std::uint32_t big_endian(const std::vector<std::uint8_t>& bytes, std::size_t at, unsigned count)
{
    std::uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: %s <patch.ips> <image>\n", argv[0]);
        return 2;
    }
    std::vector<std::uint8_t> patch;
    if (!read_file(argv[1], patch) || patch.size() < 5 || std::string_view(reinterpret_cast<char*>(patch.data()), 5) != "PATCH") {
        std::fprintf(stderr, "%s: not an IPS patch\n", argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> image;
    if (!read_file(argv[2], image))
        image.clear();
    if (image.size() < image_size)
        image.resize(image_size, 0);

    std::size_t at = 5;
    while (at + 3 <= patch.size() && big_endian(patch, at, 3) != 0x454F46) {
        if (at + 5 > patch.size())
            break;
        const std::uint32_t offset = big_endian(patch, at, 3);
        const std::uint32_t length = big_endian(patch, at + 3, 2);
        at += 5;
        if (length > patch.size() - at || offset + length > image.size()) {
            std::fprintf(stderr, "%s: record at $%06X does not fit\n", argv[1], offset);
            return 1;
        }
        std::copy(patch.begin() + at, patch.begin() + at + length, image.begin() + offset);
        std::printf("$%06X  %5u bytes\n", offset, length);
        at += length;
    }

    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(image.data(), 1, image.size(), out) != image.size() || std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
