#include "common/output_file.hpp"

#include "common/path_names.hpp"
#include "common/run_cleanup.hpp"
#include "common/standard_descriptors.hpp"
#include "common/temporary_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel {

namespace {

// Outputs go out in large writes: the page cache then holds them in large pieces, which
// are cheaper to fill, and to free when the file is replaced later.
constexpr std::size_t STREAM_BUFFER = 1 << 20;
// Outputs smaller than this are written without reserving their room first: the call
// would cost more than it saves.
constexpr std::uint64_t LEAST_RESERVED = 1 << 18;
// A file that replaces another has its writing to disk started every this many bytes.
constexpr std::uint64_t WRITEBACK_STEP = 1 << 18;
// What a copy back in place reads and writes at a time.
constexpr std::size_t COPY_BLOCK = 1 << 16;
constexpr const char* STANDARD_OUTPUT_NAME = "standard output";

// The stream functions over an output_sink: every write goes out whole or records why not.
ssize_t sink_write(void* cookie, const char* data, std::size_t size)
{
    output_sink& sink = *static_cast<output_sink*>(cookie);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(sink.fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (sink.error == 0)
                sink.error = n < 0 ? errno : ENOSPC;
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<std::size_t>(n);
    }
    sink.written += size;
    if (sink.start_writeback && sink.written - sink.started >= WRITEBACK_STEP) {
        // While the pages just written are still at hand, which costs less than walking
        // the whole file at the end.
        sync_file_range(sink.fd, static_cast<off_t>(sink.started), static_cast<off_t>(sink.written - sink.started),
                        SYNC_FILE_RANGE_WRITE);
        sink.started = sink.written;
    }
    return static_cast<ssize_t>(size);
}

int sink_close(void* cookie)
{
    output_sink& sink = *static_cast<output_sink*>(cookie);
    const int fd = sink.fd;
    sink.fd = -1;
    if (fd >= 0 && sink.owns_fd && ::close(fd) != 0 && errno != EINTR) {
        if (sink.error == 0)
            sink.error = errno;
        return -1;
    }
    return 0;
}

// A buffered stream that writes to `fd`; false (errno set) when none can be made.
bool open_sink_stream(output_file& out, int fd)
{
    out.sink = std::make_unique<output_sink>();
    out.sink->fd = fd;
    out.sink->owns_fd = fd != STDOUT_FILENO || out.kind != output_kind::standard;
    cookie_io_functions_t functions{};
    functions.write = sink_write;
    functions.close = sink_close;
    out.stream = fopencookie(out.sink.get(), "w", functions);
    if (!out.stream)
        return false;
    out.sink->buffer.reset(new (std::nothrow) char[STREAM_BUFFER]);
    if (out.sink->buffer)
        std::setvbuf(out.stream, out.sink->buffer.get(), _IOFBF, STREAM_BUFFER);
    return true;
}

// Pushes the stream's buffer out; the reason of the first failed write, or 0.
int flush_error(output_file& out)
{
    errno = 0;
    const bool flushed = std::fflush(out.stream) == 0;
    if (out.sink->error != 0)
        return out.sink->error;
    if (!flushed || std::ferror(out.stream))
        return errno != 0 ? errno : EIO;
    return 0;
}

// Closes the stream (and its descriptor); the reason of a failure, or 0.
int close_stream(output_file& out)
{
    if (!out.stream)
        return 0;
    int error = flush_error(out);
    if (std::fclose(out.stream) != 0 && error == 0)
        error = out.sink->error != 0 ? out.sink->error : EIO;
    out.stream = nullptr;
    return error;
}

void report_failure(diagnostics& diag, const std::string& subject, int error)
{
    errno = error;
    report_system_error(diag, severity::error, subject.c_str());
}

std::string hidden_pattern(const std::string& final_path)
{
    return directory_of(final_path) + "/." + base_of(final_path) + ".XXXXXX";
}

// The temporary file beside the final one: anonymous where the file system can make one,
// otherwise hidden under a name that is removed if the run ends early. -1 when the
// directory takes no new file.
int open_beside(output_file& out)
{
    const std::string dir = directory_of(out.final_path);
    const int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    std::string pattern = hidden_pattern(out.final_path);
    const int named = mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) {
        out.temporary_path = pattern;
        out.temporary_slot = remember_removal(pattern.c_str());
    }
    return named;
}

// An existing regular file that the output is to replace.
bool prepare_replacement(output_file& out, int target_fd)
{
    struct stat info;
    if (fstat(target_fd, &info) != 0)
        return false;
    out.mode = info.st_mode & 07777;
    out.owner = info.st_uid;
    out.group = info.st_gid;
    out.replaces_file = true;
    const int beside = open_beside(out);
    if (beside >= 0) {
        ::close(target_fd);
        out.kind = output_kind::replaced;
        return open_sink_stream(out, beside);
    }
    // No file can be made beside it: the output waits in a temporary file elsewhere.
    const int held = open_temporary_descriptor();
    if (held < 0)
        return false;
    out.kind = output_kind::in_place;
    out.target_fd = target_fd;
    return open_sink_stream(out, held);
}

// The permissions a newly created file gets: all read and write bits the umask leaves.
mode_t new_file_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Prepares `name`, which does not exist yet: nothing is made under that name until the
// output is complete, so a run that is killed leaves no file the next make would take as
// up to date. The temporary file beside it is made at once, so a name that cannot be
// written is still reported at once. False with errno set.
bool create_output(output_file& out, const char* name)
{
    out.final_path = resolved_path(name);
    const std::string base = base_of(out.final_path);
    if (base.empty() || base == "." || base == "..") {
        errno = EISDIR;
        return false;
    }
    if (base.size() > NAME_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    out.mode = new_file_mode();
    out.owner = static_cast<uid_t>(-1); // a new file keeps the owner it was made with
    out.group = static_cast<gid_t>(-1);
    const int beside = open_beside(out);
    if (beside < 0)
        return false;
    out.kind = output_kind::replaced;
    return open_sink_stream(out, beside);
}

// Opens an existing `name`: a regular file is replaced when complete, anything else is
// written directly. Opening it for writing at once shows a file that may not be written.
bool open_existing(output_file& out, const char* name, const struct stat& info)
{
    const int fd = open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!S_ISREG(info.st_mode)) {
        out.kind = output_kind::direct;
        return open_sink_stream(out, fd);
    }
    out.final_path = resolved_path(name);
    return prepare_replacement(out, fd);
}

void remove_temporary(output_file& out)
{
    if (!out.temporary_path.empty())
        unlink(out.temporary_path.c_str());
    forget_removal(out.temporary_slot);
    out.temporary_slot = -1;
    out.temporary_path.clear();
}

// Closes everything without putting the output in place: the file under the output's
// name is as it was before the run (or there is none).
void let_go(output_file& out)
{
    close_stream(out);
    if (out.target_fd >= 0)
        ::close(out.target_fd);
    out.target_fd = -1;
    remove_temporary(out);
    out.sink.reset();
    out.name.clear();
    out.final_path.clear();
    out.kind = output_kind::standard;
    out.reserved = 0;
    out.replaces_file = false;
}

// Gives the anonymous temporary file a hidden name beside the final one; false with errno.
bool name_anonymous(output_file& out)
{
    const std::string proc_path = "/proc/self/fd/" + std::to_string(out.sink->fd);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string name = hidden_pattern(out.final_path);
        name.resize(name.size() - 6);
        name += std::to_string((static_cast<unsigned>(getpid()) * 31u + attempt) % 1000000u);
        const int slot = remember_removal(name.c_str());
        int rc = linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (rc != 0 && errno == ENOENT)
            rc = linkat(out.sink->fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (rc == 0) {
            out.temporary_path = name;
            out.temporary_slot = slot;
            return true;
        }
        const int error = errno;
        forget_removal(slot);
        if (error != EEXIST) {
            errno = error;
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

// Room reserved past the end of the complete output is given back. Failing to is no
// fault of the output, which is whole either way. A file that is to replace another has
// its writing to disk started before it takes the other's place (most of it while it was
// written, the rest here) unless it is a report (see writeback), as ext4 does by itself
// for a file written without reserved room: a crash soon after the run then finds the new
// bytes on disk, not blocks that read as zeros where the old file was.
void release_unused(output_file& out)
{
    if (out.reserved == 0)
        return;
    struct stat info;
    if (fstat(out.sink->fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) < out.reserved)
        [[maybe_unused]] const int released = ftruncate(out.sink->fd, info.st_size);
    if (out.sink->start_writeback)
        sync_file_range(out.sink->fd, static_cast<off_t>(out.sink->started), 0, SYNC_FILE_RANGE_WRITE);
}

// The complete temporary file takes the place of the final one.
int put_in_place(output_file& out)
{
    if (const int error = flush_error(out))
        return error;
    release_unused(out);
    fchmod(out.sink->fd, out.mode);
    [[maybe_unused]] const int owned = fchown(out.sink->fd, out.owner, out.group);
    if (out.temporary_path.empty() && !name_anonymous(out))
        return errno;
    if (rename(out.temporary_path.c_str(), out.final_path.c_str()) != 0)
        return errno;
    forget_removal(out.temporary_slot);
    out.temporary_slot = -1;
    out.temporary_path.clear();
    return close_stream(out);
}

// Copies the complete output, held elsewhere, over the file itself.
int copy_in_place(output_file& out)
{
    if (const int error = flush_error(out))
        return error;
    if (ftruncate(out.target_fd, 0) != 0)
        return errno;
    char block[COPY_BLOCK];
    for (off_t at = 0;;) {
        const ssize_t got = pread(out.sink->fd, block, sizeof block, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        output_sink target;
        target.fd = out.target_fd;
        if (sink_write(&target, block, static_cast<std::size_t>(got)) != got)
            return target.error;
        at += got;
    }
    const int fd = out.target_fd;
    out.target_fd = -1;
    if (::close(fd) != 0)
        return errno;
    return close_stream(out);
}

} // namespace

output_file::~output_file()
{
    if (stream || target_fd >= 0 || !temporary_path.empty())
        let_go(*this);
}

std::FILE* output_stream(output_file& out)
{
    if (!out.stream && out.kind == output_kind::standard && !open_sink_stream(out, STDOUT_FILENO))
        return stdout; // no memory for a stream of our own: the library's one still works
    return out.stream;
}

bool open_output(output_file& out, const char* name, diagnostics& diag)
{
    if (std::strcmp(name, "-") == 0)
        return true;
    abandon_output(out);
    struct stat info;
    bool opened = false;
    if (::stat(name, &info) == 0)
        opened = open_existing(out, name, info);
    else if (errno == ENOENT)
        opened = create_output(out, name);
    if (!opened) {
        const int error = errno;
        let_go(out);
        report_failure(diag, name, error);
        return false;
    }
    out.name = name;
    return true;
}

bool output_usable(output_file& out, diagnostics& diag)
{
    if (out.kind != output_kind::standard || !standard_descriptor_was_closed(STDOUT_FILENO))
        return true;
    report_failure(diag, STANDARD_OUTPUT_NAME, EBADF);
    return false;
}

// Room reserved ahead lets the file system place the output in few pieces at once, and
// the writes then fill it without reserving block by block. Only a new temporary file is
// given room: where the file system cannot reserve it, or the disk has not that much
// free, the output is written as it would be anyway.
void expect_output_size(output_file& out, std::uint64_t bytes, writeback when)
{
    if (out.kind != output_kind::replaced || !out.sink || bytes < LEAST_RESERVED || out.reserved > 0)
        return;
    // A reservation that failed part of the way (the disk filled up) may keep what it
    // got: that is given back at the end all the same.
    [[maybe_unused]] const int reserved = fallocate(out.sink->fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
    out.reserved = bytes;
    out.sink->start_writeback = out.replaces_file && when == writeback::early;
}

bool finish_output(output_file& out, diagnostics& diag)
{
    const std::string subject = out.kind == output_kind::standard ? STANDARD_OUTPUT_NAME : out.name;
    int error = 0;
    switch (out.kind) {
    case output_kind::standard:
        if (output_stream(out) == stdout)
            error = std::fflush(stdout) != 0 || std::ferror(stdout) ? EIO : 0;
        else
            error = close_stream(out);
        if (error == 0 && ::close(STDOUT_FILENO) != 0)
            error = errno;
        break;
    case output_kind::direct: error = close_stream(out); break;
    case output_kind::replaced: error = put_in_place(out); break;
    case output_kind::in_place: error = copy_in_place(out); break;
    }
    // An output that did not reach its place leaves the file as it was before the run.
    let_go(out);
    if (error == 0)
        return true;
    report_failure(diag, subject, error);
    return false;
}

void discard_output(output_file& out)
{
    let_go(out);
}

void abandon_output(output_file& out)
{
    let_go(out);
}

} // namespace kestrel
