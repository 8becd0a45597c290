#include "common/temporary_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace kestrel {

namespace {

// A file system that cannot make unnamed files reports one of these.
bool no_unnamed_files(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

const char* temporary_directory()
{
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

int open_temporary_descriptor()
{
    const char* dir = temporary_directory();
    const int fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || !no_unnamed_files(errno))
        return fd;
    // A name that is removed at once leaves the same anonymous file behind.
    std::string pattern = std::string(dir) + "/kestrel-XXXXXX";
    const int named = mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0)
        unlink(pattern.c_str());
    return named;
}

std::FILE* open_temporary_file()
{
    const int fd = open_temporary_descriptor();
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "w+b");
    if (!file) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

} // namespace kestrel
