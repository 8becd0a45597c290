#include "common/command_line_inputs.hpp"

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
    std::vector<std::string> held;
    errno = 0;
    const bool read = read_names(file, held);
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

} // namespace

std::vector<std::string> input_names(int first, int argc, char* const* argv, diagnostics* diag)
{
    std::vector<std::string> names;
    for (int i = first; i < argc; ++i) {
        if (argv[i][0] == '@' && argv[i][1] != '\0')
            expand_response_file(argv[i], names, diag);
        else
            names.emplace_back(argv[i]);
    }
    return names;
}

std::vector<std::string> scan_operands(int argc, char** argv, const char* short_options, const option* long_options)
{
    std::vector<char*> copy(argv, argv + argc);
    copy.push_back(nullptr);
    optind = 0;
    opterr = 0;
    while (getopt_long(argc, copy.data(), short_options, long_options, nullptr) != -1) {
    }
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
            input_file.st_dev == output_file.st_dev && input_file.st_ino == output_file.st_ino)
            return true;
    }
    return false;
}

} // namespace kestrel
