/*
 * Turns command-line operands into a list of input names, and refuses output names that would
 * clash with an input or with one another. Response files are expanded in place, so the order of
 * the names is kept. The clash checks compare existing files by device and inode rather than by
 * spelling, and fall back on directory and last name when neither file exists yet. They look at
 * the file system at the time of the call, so they protect an input only if they run before the
 * output is opened.
 */
#include "common/command_line_inputs.hpp"

#include "common/path_names.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace kestrel {

namespace {

// Longer than any name the system can open (PATH_MAX is 4096 on Linux).
constexpr std::size_t LONGEST_NAME = 16383;

// Appends the names of an open response file; false with errno set when it could not be
// read or held a line too long to be a name.
bool read_names(std::FILE* file, std::vector<std::string>& names)
{
    std::string name;
    bool too_long = false;
    for (int c = 0; (c = getc_unlocked(file)) != EOF;) {
        if (c != '\n') {
            // The excess is dropped but reading goes on; the file as a whole is refused at the
            // end.
            if (name.size() < LONGEST_NAME)
                name += static_cast<char>(c);
            else
                too_long = true;
            continue;
        }
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        if (!name.empty())
            names.push_back(name);
        name.clear();
    }
    if (std::ferror(file))
        return false;
    // The last line may lack its line feed, so it gets the same treatment here.
    if (!name.empty() && name.back() == '\r')
        name.pop_back();
    if (!name.empty())
        names.push_back(name);
    if (too_long) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

// The names of the response file `argument` ("@" and its name) appended to `names`; the
// argument itself when the file cannot be opened.
void expand_response_file(const char* argument, std::vector<std::string>& names, diagnostics* diag)
{
    std::FILE* file = std::fopen(argument + 1, "re");
    if (!file) {
        names.emplace_back(argument);
        return;
    }
    // The names are held apart until the whole file was read, so a failure adds none of them.
    std::vector<std::string> held;
    errno = 0;
    const bool read = read_names(file, held);
    // Taken before fclose, which may change errno; EIO stands in when the failed read set none.
    const int error = errno != 0 ? errno : EIO;
    std::fclose(file);
    if (!read) {
        if (diag) {
            errno = error;
            report_system_error(*diag, severity::error, argument);
        }
        return;
    }
    names.insert(names.end(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
}

bool same_file(const struct stat& a, const struct stat& b)
{
    // An inode number is unique only within its device. Hard links to one file compare equal.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file that does not exist yet: its directory and its last name, a link followed.
struct future_file {
    struct stat directory {};
    std::string base;
};

bool future_file_of(const std::string& name, future_file& file)
{
    const std::string path = resolved_path(name.c_str());
    file.base = base_of(path);
    return ::stat(directory_of(path).c_str(), &file.directory) == 0;
}

} // namespace

std::vector<std::string> input_names(int first, int argc, char* const* argv, diagnostics* diag)
{
    std::vector<std::string> names;
    for (int i = first; i < argc; ++i) {
        // A lone "@" is an ordinary name. Names read from a response file are not expanded again,
        // so such files do not nest.
        if (argv[i][0] == '@' && argv[i][1] != '\0')
            expand_response_file(argv[i], names, diag);
        else
            names.emplace_back(argv[i]);
    }
    return names;
}

std::vector<std::string> scan_operands(int argc, char** argv, const char* short_options, const option* long_options)
{
    // getopt_long may reorder the array it scans, so it gets a copy and the caller's argv keeps
    // its order.
    std::vector<char*> copy(argv, argv + argc);
    copy.push_back(nullptr);
    // In glibc, 0 makes the scan start afresh. Both globals stay changed, so a later parse has to
    // set them itself.
    optind = 0;
    opterr = 0;
    while (getopt_long(argc, copy.data(), short_options, long_options, nullptr) != -1) {
    }
    // The operands are taken from the reordered copy, where they start at optind. Without
    // diagnostics, a response file that fails while being read is left out silently.
    return input_names(optind, argc, copy.data(), nullptr);
}

bool is_one_of_the_inputs(const char* name, const std::vector<std::string>& inputs)
{
    struct stat output_file;
    if (::stat(name, &output_file) != 0)
        return false;
    for (const std::string& input : inputs) {
        struct stat input_file;
        if (!input.empty() && input != "-" && ::stat(input.c_str(), &input_file) == 0 &&
            same_file(input_file, output_file))
            return true;
    }
    return false;
}

bool names_one_file(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    struct stat first;
    struct stat second;
    const bool first_exists = ::stat(a.c_str(), &first) == 0;
    const bool second_exists = ::stat(b.c_str(), &second) == 0;
    // When only one of the two can be found, they count as different files.
    if (first_exists || second_exists)
        return first_exists && second_exists && same_file(first, second);
    future_file one;
    future_file other;
    return future_file_of(a, one) && future_file_of(b, other) && one.base == other.base &&
           same_file(one.directory, other.directory);
}

bool accept_side_file_name(const char* name, const std::vector<std::string>& inputs, diagnostics& diag)
{
    if (*name == '\0') {
        report_error(diag, "Error: Empty file name for a side file\n");
        return false;
    }
    if (is_one_of_the_inputs(name, inputs)) {
        report_error(diag, "Error: Output file '%s' is also an input file\n", name);
        return false;
    }
    return true;
}

bool side_files_apart(std::span<const std::string* const> side_files, const std::string& output_name,
                      diagnostics& diag)
{
    for (std::size_t i = 0; i < side_files.size(); ++i) {
        const std::string& name = *side_files[i];
        if (name.empty())
            continue;
        // Without an output name, only a side file called "-" clashes with the output.
        bool twice = output_name.empty() ? name == "-" : names_one_file(name, output_name);
        // Looking at later entries is enough: the earlier ones have already been compared with
        // this one.
        for (std::size_t j = i + 1; j < side_files.size(); ++j)
            twice = twice || (!side_files[j]->empty() && names_one_file(name, *side_files[j]));
        if (twice) {
            report_error(diag, "Error: Output file '%s' is named twice\n", name.c_str());
            return false;
        }
    }
    return true;
}

} // namespace kestrel
