/*
 * Transfers exact byte counts over a Unix stream socket, with file descriptors as SCM_RIGHTS
 * control data. A single sendmsg or recvmsg may move only part of the bytes, so both functions
 * loop, advancing the pointer and shrinking the size. Descriptors belong to the first part alone.
 * After a false return an unknown part of the message may have passed, so the channel no longer
 * stands at a message boundary.
 */
#include "assembler/driver/keeper_channel.hpp"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrel {

namespace {

constexpr std::size_t CONTROL_SPACE = CMSG_SPACE(sizeof(int) * REQUEST_DESCRIPTORS);

// Keeps the first REQUEST_DESCRIPTORS descriptors of a received control message in
// `descriptors` and closes the rest, so that a confused sender can leak none into us.
void take_descriptors(msghdr& message, int* descriptors)
{
    std::size_t kept = 0;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        // cmsg_len counts the header and its padding too; without them, three 4-byte descriptors
        // leave 12 bytes, so 12 / 4 = 3.
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            // Copied bytewise because CMSG_DATA need not be aligned for an int.
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            if (descriptors && kept < REQUEST_DESCRIPTORS)
                descriptors[kept++] = fd;
            else
                close(fd);
        }
    }
}

} // namespace

bool send_on_channel(int channel, const void* data, std::size_t size, const int* descriptors)
{
    const char* bytes = static_cast<const char*>(data);
    // The buffer is accessed through cmsghdr pointers, so it needs that type's alignment.
    alignas(cmsghdr) char control[CONTROL_SPACE];
    while (size > 0) {
        iovec part{const_cast<char*>(bytes), size};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (descriptors) {
            std::memset(control, 0, sizeof control);
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            // CMSG_LEN leaves out the trailing padding that CMSG_SPACE includes in the buffer's
            // size.
            header->cmsg_len = CMSG_LEN(sizeof(int) * REQUEST_DESCRIPTORS);
            std::memcpy(CMSG_DATA(header), descriptors, sizeof(int) * REQUEST_DESCRIPTORS);
        }
        const ssize_t sent = sendmsg(channel, &message, MSG_NOSIGNAL);
        if (sent < 0) {
            // An interrupted call has sent nothing, so the retry attaches the descriptors again.
            if (errno == EINTR)
                continue;
            return false;
        }
        descriptors = nullptr; // they went with the first byte
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool receive_on_channel(int channel, void* data, std::size_t size, int* descriptors)
{
    // Filled before the first read, so the places are defined even when receiving fails.
    if (descriptors)
        for (std::size_t i = 0; i < REQUEST_DESCRIPTORS; ++i)
            descriptors[i] = -1;
    char* bytes = static_cast<char*>(data);
    alignas(cmsghdr) char control[CONTROL_SPACE];
    while (size > 0) {
        iovec part{bytes, size};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // Close-on-exec is set as the descriptors arrive, leaving no moment in which a program
        // started by another thread could inherit them.
        const ssize_t got = recvmsg(channel, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0 || message.msg_controllen > 0)
            take_descriptors(message, descriptors);
        if (got <= 0) {
            // recvmsg does not set errno at the end of the channel, so it is cleared to tell that
            // end from a failure.
            if (got == 0)
                errno = 0;
            return false;
        }
        // Descriptors that arrive with later parts are closed, not stored.
        descriptors = nullptr;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace kestrel
