#include "common/standard_descriptors.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kestrel {

namespace {

std::array<bool, 3> closed_at_start{};

} // namespace

void guard_standard_descriptors()
{
    for (int fd = 0; fd < 3; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed_at_start[static_cast<unsigned>(fd)] = true;
        // The lowest free descriptor is this one, since the lower ones are open by now.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

bool standard_descriptor_was_closed(int fd)
{
    return fd >= 0 && fd < 3 && closed_at_start[static_cast<unsigned>(fd)];
}

} // namespace kestrel
