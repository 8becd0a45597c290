#include "common/command_line_inputs.hpp"

#include <sys/stat.h>

namespace kestrel {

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
            input_file.st_dev == output_file.st_dev && input_file.st_ino == output_file.st_ino)
            return true;
    }
    return false;
}

} // namespace kestrel
