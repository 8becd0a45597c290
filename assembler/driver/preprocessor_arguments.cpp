/*
 * Builds the gcc command line and the text sent ahead of the source, both from the context's
 * current input name and settings. That name must therefore be set before either is asked for.
 * Standard input has no directory or file name to offer, so it gets no -iquote and keeps the plain
 * prelude.
 */
#include "assembler/driver/preprocessor_arguments.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/dependency_file.hpp"
#include "assembler/driver/line_markers.hpp"
#include "assembler/driver/source_transforms.hpp"
#include "common/path_names.hpp"

namespace kestrel {

namespace {

bool names_standard_input(const std::string& name)
{
    return name.empty() || name == "-";
}

} // namespace

std::string option_safe_path(std::string_view path)
{
    // "-inc" becomes "./-inc", while "/usr/inc" and an empty path stay as they are.
    if (!path.empty() && path[0] == '-')
        return "./" + std::string(path);
    return std::string(path);
}

std::vector<std::string> preprocessor_arguments(assembler_context& ctx)
{
    const feature_settings& features = ctx.settings.features;
    const std::string& input = ctx.sources.input_name;
    std::vector<std::string> words{"gcc", "-E"};
    // The source reaches gcc on its standard input, so gcc looks for quoted includes in
    // the current directory first; the source's own directory comes next.
    if (!names_standard_input(input))
        words.push_back("-iquote" + option_safe_path(directory_of(input)));
    for (const std::string& dir : features.include_dirs)
        words.push_back("-I" + option_safe_path(dir));
    for (const std::string& definition : features.defines)
        words.push_back("-D" + definition); // checked to start with a name
    if (!features.make_deps_name.empty()) {
        const std::string& list = start_dependency_list(ctx);
        // An empty name leaves the dependency options out, and the preprocessor still runs.
        if (!list.empty()) {
            words.insert(words.end(), {"-MMD", "-MF" + option_safe_path(list), "-MT" + std::string(DEPENDENCY_TARGET)});
        }
    }
    words.emplace_back("-");
    return words;
}

std::string source_prelude(const assembler_context& ctx)
{
    const std::string& input = ctx.sources.input_name;
    if (!ctx.sources.active || names_standard_input(input))
        return std::string(prelude);
    constexpr std::string_view plain_line = "#line 1\n";
    // The cut goes by length alone, so the prelude must end in exactly `plain_line`; its 8
    // characters give way to the same directive with the quoted name added.
    std::string text(prelude.substr(0, prelude.size() - plain_line.size()));
    text += "#line 1 " + quoted_file_name(input) + "\n";
    return text;
}

} // namespace kestrel
