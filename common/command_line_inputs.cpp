#include "common/command_line_inputs.hpp"

#include "common/path_names.hpp"

#include <sys/stat.h>

namespace kestrel {

namespace {

bool same_file(const struct stat& a, const struct stat& b)
{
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

std::vector<std::string> scan_operands(int argc, char** argv, const char* short_options, const option* long_options)
{
    std::vector<char*> copy(argv, argv + argc);
    copy.push_back(nullptr);
    optind = 0;
    opterr = 0;
    while (getopt_long(argc, copy.data(), short_options, long_options, nullptr) != -1) {
    }
    std::vector<std::string> inputs;
    for (int i = optind; i < argc; ++i)
        inputs.emplace_back(copy[i]);
    return inputs;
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
        bool twice = output_name.empty() ? name == "-" : names_one_file(name, output_name);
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
