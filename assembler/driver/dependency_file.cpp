/*
 * Gathers the files a run depends on and formats them as make rules. For each source, a temporary
 * file is created for the preprocessor's list, and collecting then adds the source, the listed
 * headers and the binary files to state shared by the whole run. The final text is built from that
 * state once the sources have been collected. Names are held in make's quoting throughout, so they
 * are compared and written without further conversion.
 */
#include "assembler/driver/dependency_file.hpp"

#include "assembler/context/assembler_context.hpp"
#include "common/run_cleanup.hpp"
#include "common/temporary_file.hpp"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kestrel {

namespace {

// Keeps the first occurrence only, so a header shared by several sources is listed once. `name`
// must already be quoted, or one file could appear under two spellings.
void add_name(dependency_state& deps, std::string name)
{
    if (deps.seen.insert(name).second)
        deps.names.push_back(std::move(name));
}

// A file that cannot be opened yields empty text, which the list reader ignores because the
// expected target is absent.
std::string whole_file(const std::string& name)
{
    std::string text;
    std::FILE* file = std::fopen(name.c_str(), "rbe");
    if (!file)
        return text;
    char block[4096];
    while (const std::size_t n = std::fread(block, 1, sizeof block, file))
        text.append(block, n);
    std::fclose(file);
    return text;
}

// The names after the target of gcc's rule, kept in gcc's quoting: words end at blanks
// that no backslash escapes, and a backslash before a line end continues the rule.
void add_listed_names(dependency_state& deps, std::string_view text)
{
    const std::string head = std::string(DEPENDENCY_TARGET) + ":";
    if (text.substr(0, head.size()) != head)
        return;
    std::string word;
    for (std::size_t i = head.size(); i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
            ++i;
            continue;
        }
        if (c == '\\' && i + 1 < text.size()) {
            word += c;
            word += text[++i];
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!word.empty())
                add_name(deps, std::move(word));
            word.clear();
            if (c == '\n')
                return; // only the first rule is gcc's list
            continue;
        }
        word += c;
    }
    if (!word.empty())
        add_name(deps, std::move(word));
}

} // namespace

std::string make_quoted(std::string_view name)
{
    std::string quoted;
    // Length of the run of backslashes just before the current character. For a blank after one
    // backslash, two more are added, giving three backslashes and then the blank.
    std::size_t backslashes = 0;
    for (const char c : name) {
        if (c == ' ' || c == '\t') {
            quoted.append(backslashes + 1, '\\');
        } else if (c == '$') {
            quoted += '$';
        } else if (c == '#') {
            quoted += '\\';
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
        quoted += c;
    }
    return quoted;
}

const std::string& start_dependency_list(assembler_context& ctx)
{
    dependency_state& deps = ctx.dependencies;
    std::string pattern = std::string(temporary_directory()) + "/kestrel-deps-XXXXXX";
    // Replaces the X's in `pattern` with the name it created. Only the name is needed afterwards,
    // so the descriptor is closed at once.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        report_system_error(ctx.diag, severity::error, "Error: Unable to create a temp file");
        deps.pending_file.clear();
        return deps.pending_file;
    }
    close(fd);
    deps.pending_file = pattern;
    deps.pending_slot = remember_removal(deps.pending_file.c_str());
    return deps.pending_file;
}

void collect_dependencies(assembler_context& ctx)
{
    dependency_state& deps = ctx.dependencies;
    if (ctx.settings.features.make_deps_name.empty())
        return;
    const std::string& input = ctx.sources.input_name;
    // Standard input and an unnamed input have no file that make could check.
    if (!input.empty() && input != "-") {
        std::string name = make_quoted(input);
        deps.sources.insert(name);
        add_name(deps, std::move(name));
    }
    if (!deps.pending_file.empty()) {
        add_listed_names(deps, whole_file(deps.pending_file));
        std::remove(deps.pending_file.c_str());
        // Given up only after the file is gone, so an early end before this point still has the
        // removal on record.
        forget_removal(deps.pending_slot);
        deps.pending_slot = -1;
        deps.pending_file.clear();
    }
    // Unlike the names in gcc's list, these are unquoted file names. Clearing them afterwards
    // keeps them from being counted for the next source.
    for (const std::string& binary : deps.binaries)
        add_name(deps, make_quoted(binary));
    deps.binaries.clear();
}

std::string dependency_file_text(const assembler_context& ctx, std::string_view target)
{
    const dependency_state& deps = ctx.dependencies;
    std::string text = make_quoted(target) + ":";
    for (const std::string& name : deps.names)
        text += " \\\n " + name;
    text += '\n';
    // With source main.s, header a.h and target out.o, the rule lists both files, and then "a.h:"
    // follows alone. Binary files get such an empty rule too.
    for (const std::string& name : deps.names)
        if (deps.sources.count(name) == 0)
            text += "\n" + name + ":\n";
    return text;
}

} // namespace kestrel
