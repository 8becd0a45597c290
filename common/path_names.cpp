/*
 * Splits paths at the last slash and follows symbolic links, with directory_of placing a relative
 * link target beside its link.
 */
#include "common/path_names.hpp"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel {

namespace {

constexpr int MAX_LINK_STEPS = 40; // as many links as the system follows in one path

} // namespace

std::string directory_of(std::string_view file)
{
    const std::size_t slash = file.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return "/";
    return std::string(file.substr(0, slash));
}

std::string base_of(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string resolved_path(const char* name)
{
    std::string path = name;
    // The bound ends a cycle of links, which then yields the last name reached.
    for (int step = 0; step < MAX_LINK_STEPS; ++step) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved))
            return resolved;
        // realpath fails when the link's target does not exist, so the link is read by hand, one
        // step per round: "out/a" pointing to "b" becomes "out/b", which is examined next.
        const ssize_t length = readlink(path.c_str(), resolved, sizeof resolved - 1);
        if (length <= 0)
            return path;
        const std::string target(resolved, static_cast<std::size_t>(length));
        path = target[0] == '/' || path.find('/') == std::string::npos ? target : directory_of(path) + "/" + target;
    }
    return path;
}

} // namespace kestrel
