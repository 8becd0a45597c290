// The whole linker on two inputs cut from the fuzzer's bytes: the first byte gives the
// length of the first input, the rest is the second. Each input is an IPS patch or an
// O65 object by its first five bytes, as on the command line.
#include "linker/link_run.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string write_temporary(const std::uint8_t* data, std::size_t size)
{
    char name[] = "/tmp/kestrel-fuzz-link-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return {};
    for (std::size_t done = 0; done < size;) {
        const ssize_t wrote = write(fd, data + done, size - done);
        if (wrote <= 0)
            break;
        done += static_cast<std::size_t>(wrote);
    }
    close(fd);
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t first = std::min<std::size_t>(data[0], size - 1);
    std::string a = write_temporary(data + 1, first);
    std::string b = write_temporary(data + 1 + first, size - 1 - first);
    char out_name[] = "/tmp/kestrel-fuzz-out-XXXXXX";
    const int out_fd = mkstemp(out_name);
    if (out_fd >= 0)
        close(out_fd);
    std::string program = "kestrel-link";
    std::string output_option = "-o";
    std::string output = out_name;
    std::string map_option = "--map=/dev/null";
    char* argv[] = {program.data(), output_option.data(), output.data(), map_option.data(), a.data(), b.data(), nullptr};
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (!a.empty() && !b.empty())
        (void)kestrel::linker::run_linker(6, argv, sink);
    std::fclose(sink);
    unlink(a.c_str());
    unlink(b.c_str());
    unlink(out_name);
    return 0;
}
