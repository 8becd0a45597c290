#include "assembler/statements/binary_include.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/argument_directives.hpp"
#include "assembler/statements/constant_arguments.hpp"
#include "assembler/statements/quoted_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kestrel {

namespace {

// Closes the descriptor when the statement is done with it.
struct open_descriptor {
    int fd = -1;
    ~open_descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The directory part of the input's name, with its "/", or "" for a name without one
// and for standard input (whose files are looked for in the current directory).
std::string directory_of_input(const std::string& input)
{
    const std::size_t slash = input.rfind('/');
    return slash == std::string::npos ? std::string{} : input.substr(0, slash + 1);
}

// Where the file is looked for, in order: beside the source, then in each include
// directory. A name from the root is only itself.
std::vector<std::string> candidate_paths(const assembler_context& ctx, const std::string& name)
{
    if (name[0] == '/')
        return {name};
    std::vector<std::string> paths{directory_of_input(ctx.sources.input_name) + name};
    for (const std::string& dir : ctx.settings.features.include_dirs)
        paths.push_back(dir + (dir.back() == '/' ? "" : "/") + name);
    return paths;
}

// Opens the first candidate that exists; false (reported) when none does or one that
// exists cannot be read.
bool open_binary(object& obj, const std::string& name, open_descriptor& file, std::string& path)
{
    for (const std::string& candidate : candidate_paths(obj.ctx, name)) {
        // Without blocking: a FIFO named by mistake is refused below, not waited for.
        file.fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (file.fd >= 0) {
            path = candidate;
            return true;
        }
        if (errno != ENOENT && errno != ENOTDIR) {
            report_error(obj.ctx.diag, "Error: .incbin \"%s\": %s: %s\n", name.c_str(), candidate.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    report_error(obj.ctx.diag, "Error: .incbin \"%s\": no such file beside the source or in the include directories\n",
                 name.c_str());
    return false;
}

// The part of a file of `size` bytes that offset and length select; false (reported)
// when it lies outside the file or is too long.
bool select_part(object& obj, const std::string& name, const constant_arguments& args, std::uint64_t size,
                 std::uint64_t& offset, std::uint64_t& length)
{
    const long long given_offset = args.count > 0 ? args.values[0] : 0;
    if (given_offset < 0 || static_cast<std::uint64_t>(given_offset) > size) {
        report_error(obj.ctx.diag, "Error: .incbin \"%s\": offset %lld lies outside the file (%llu bytes)\n",
                     name.c_str(), given_offset, static_cast<unsigned long long>(size));
        return false;
    }
    offset = static_cast<std::uint64_t>(given_offset);
    const long long given_length = args.count > 1 ? args.values[1] : static_cast<long long>(size - offset);
    if (given_length < 0 || offset + static_cast<std::uint64_t>(given_length) > size) {
        report_error(obj.ctx.diag,
                     "Error: .incbin \"%s\": %lld bytes from offset %llu reach past the end of the file (%llu bytes)\n",
                     name.c_str(), given_length, static_cast<unsigned long long>(offset),
                     static_cast<unsigned long long>(size));
        return false;
    }
    length = static_cast<std::uint64_t>(given_length);
    if (length > max_directive_bytes) {
        report_error(obj.ctx.diag, "Error: .incbin \"%s\": %llu bytes are more than %lu\n", name.c_str(),
                     static_cast<unsigned long long>(length), static_cast<unsigned long>(max_directive_bytes));
        return false;
    }
    return true;
}

// Reads the part into the segment in blocks, so that it costs one copy: the one the
// segment keeps. False (reported) when reading fails; the blocks read before stay.
bool include_part(object& obj, const std::string& path, int fd, std::uint64_t offset, std::uint64_t length)
{
    constexpr std::size_t BLOCK = 65536;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<std::uint64_t>(length, BLOCK)));
    std::uint64_t done = 0;
    while (done < length) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, BLOCK));
        const ssize_t n = ::pread(fd, block.data(), wanted, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            report_error(obj.ctx.diag, "Error: .incbin: %s: %s\n", path.c_str(),
                         n < 0 ? std::strerror(errno) : "the file ended early");
            return false;
        }
        done += static_cast<std::uint64_t>(n);
        emit_bytes(obj, block.data(), static_cast<std::size_t>(n), static_cast<std::size_t>(length - done));
    }
    return true;
}

} // namespace

void assemble_binary_include(statement_cursor& cursor, object& obj, std::string_view word)
{
    const std::size_t arguments_start = cursor.pos;
    skip_blanks(cursor);
    std::string name;
    const bool quoted = peek(cursor) == '"' && read_quoted_text(cursor, [&name](char c) { name += c; });
    if (!quoted || name.empty()) {
        report_invalid_arguments(cursor, obj, word, arguments_start);
        return;
    }
    constant_arguments args;
    if (!read_constant_arguments(cursor, obj, word, arguments_start, true, 0, 2, args))
        return;
    open_descriptor file;
    std::string path;
    if (!open_binary(obj, name, file, path))
        return;
    struct stat info;
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        report_error(obj.ctx.diag, "Error: .incbin \"%s\": %s is not a regular file\n", name.c_str(), path.c_str());
        return;
    }
    if (!obj.ctx.settings.features.make_deps_name.empty())
        obj.ctx.dependencies.binaries.push_back(path);
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    if (!select_part(obj, name, args, static_cast<std::uint64_t>(info.st_size), offset, length))
        return;
    include_part(obj, path, file.fd, offset, length);
}

} // namespace kestrel
