// Files for the end-to-end tests: whole files read and written, and a scratch directory
// that goes with everything in it at the end of a test.
#pragma once

#include <filesystem>
#include <string>

namespace kestrel::e2e {

std::string read_file(const std::filesystem::path& path);

// Writes `bytes` as the whole file, making its directories first.
void write_file(const std::filesystem::path& path, const std::string& bytes);

// A fresh directory under TMPDIR (/tmp when unset); `root` is empty when none could be made.
struct scratch_dir {
    std::filesystem::path root;
    explicit scratch_dir(const char* prefix = "kestrel-e2e");
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
};

} // namespace kestrel::e2e
