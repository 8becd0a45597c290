/*
 * Reads and writes whole files in binary mode, so bytes pass unchanged, and ties a temporary
 * directory's life to an object.
 */
#include "scratch_files.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kestrel::e2e {

std::string read_file(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& bytes)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

scratch_dir::scratch_dir(const char* prefix)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp overwrites the X's in place, so `pattern` then holds the real name.
    if (mkdtemp(pattern.data()))
        root = pattern;
}

scratch_dir::~scratch_dir()
{
    // Taking an error code keeps remove_all from throwing out of the destructor.
    std::error_code ec;
    if (!root.empty())
        fs::remove_all(root, ec);
}

} // namespace kestrel::e2e
