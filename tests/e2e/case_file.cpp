/*
 * Turns the text of a case file into a case_plan that the runner can carry out and check.
 * parse_case picks the ";!" lines, split_directive cuts each into key, qualifier and value, and
 * apply_directive stores the result, trying the fault directives first. Values pass through path
 * substitution, escape decoding or hex decoding, depending on the key. Nothing here stops at a bad
 * line: it is noted in the plan's problems and reading goes on.
 */
#include "case_file.hpp"

#include <array>
#include <cctype>
#include <csignal>
#include <sstream>
#include <string_view>

namespace kestrel::e2e {

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not expanded again and the loop ends.
std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string substitute(std::string text, const case_paths& paths)
{
    // The 6 is the length of "{file:". For "{file:a.o}" the closing brace is at 9, so 9 - 0 - 6 =
    // 3 characters give "a.o", which is joined to the run directory. Without a closing brace the
    // rest stays as written.
    for (std::size_t at = text.find("{file:"); at != std::string::npos; at = text.find("{file:", at)) {
        const std::size_t close = text.find('}', at);
        if (close == std::string::npos)
            break;
        const std::string path = paths.run_dir + "/" + text.substr(at + 6, close - at - 6);
        text.replace(at, close - at + 1, path);
        at += path.size();
    }
    text = replace_all(text, "{src}", paths.source);
    text = replace_all(text, "{out}", paths.run_dir + "/out");
    return replace_all(text, "{dir}", paths.run_dir);
}

// The line is split at blanks before the paths are put in, so a path that contains a blank still
// makes one argument. The word '' is the only way to write an empty argument.
std::vector<std::string> split_args(const std::string& line, const case_paths& paths)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word == "''" ? std::string() : substitute(word, paths));
    return words;
}

struct directive {
    std::string key;   // first word
    std::string qualifier; // the rest before the colon ("NAME" of "file NAME", offset of "out-at")
    std::string value; // after ": "
    bool has_value = false;
};

// "file sub/x.h: int a;" gives key "file", qualifier "sub/x.h" and value "int a;". The first colon
// divides, so later colons belong to the value. Just one blank after the colon is dropped, which
// lets a value keep its own indentation. A blank body leaves the key empty, and apply_directive
// then reports it as unknown.
directive split_directive(std::string body)
{
    directive d;
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n'))
        body.pop_back();
    std::size_t start = body.find_first_not_of(" \t");
    if (start == std::string::npos)
        return d;
    body.erase(0, start);
    std::string head = body;
    const std::size_t colon = body.find(':');
    if (colon != std::string::npos) {
        head = body.substr(0, colon);
        d.value = body.substr(colon + 1);
        if (!d.value.empty() && d.value[0] == ' ')
            d.value.erase(0, 1);
        d.has_value = true;
    }
    const std::size_t blank = head.find(' ');
    d.key = head.substr(0, blank);
    if (blank != std::string::npos) {
        d.qualifier = head.substr(blank + 1);
        while (!d.qualifier.empty() && d.qualifier.back() == ' ')
            d.qualifier.pop_back();
    }
    return d;
}

void add_hex(std::string& target, const std::string& text, case_plan& plan, const std::string& line)
{
    std::string bytes;
    if (!parse_hex(text, bytes))
        plan.problems.push_back("bad hex bytes in: " + line);
    // The bytes decoded before a bad digit are appended too; the recorded problem already makes
    // the case fail.
    target += bytes;
}

// Accepts plain decimal digits only: a sign, a trailing blank or an empty text is refused. On
// failure the value may already hold the digits read so far.
bool parse_number(const std::string& text, std::size_t& value)
{
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

// The directives that arrange a system fault around the run.
bool apply_fault_directive(case_plan& plan, const directive& d, const case_paths& paths)
{
    const std::string& k = d.key;
    std::size_t n = 0;
    // Most branches test the argument together with the key. A known key with an unusable
    // argument, such as "timeout: soon", therefore matches nothing, returns false and ends up
    // reported as an unknown directive.
    if (k == "executable") {
        plan.executables.push_back(d.value);
    } else if (k == "symlink" && !d.qualifier.empty()) {
        plan.symlinks[d.qualifier] = substitute(d.value, paths);
    } else if (k == "fifo" && !d.qualifier.empty()) {
        // Repeated lines for one FIFO add up, each ended by a line feed, whereas a repeated
        // symlink replaces its earlier target.
        plan.fifos[d.qualifier] += unescape(substitute(d.value, paths)) + "\n";
    } else if (k == "out-file") {
        plan.out_file = d.value;
    } else if (k == "stdout-to") {
        plan.stdout_to = substitute(d.value, paths);
    } else if (k == "close" && parse_number(d.value, n)) {
        // The condition parses the number into n as a side effect, so the branch can use it
        // directly.
        plan.closed_fds.push_back(static_cast<int>(n));
    } else if (k == "ignore-signal" && signal_number(d.value)) {
        // signal_number gives 0 for an unknown name, which makes it usable as the condition.
        plan.ignored_signals.push_back(signal_number(d.value));
    } else if (k == "limit" && d.qualifier == "file-size" && parse_number(d.value, n)) {
        plan.file_size_limit = n;
    } else if (k == "limit" && d.qualifier == "memory" && parse_number(d.value, n)) {
        plan.memory_limit = n;
    } else if (k == "limit" && d.qualifier == "open-files" && parse_number(d.value, n)) {
        plan.open_files_limit = n;
    } else if (k == "signal" && signal_number(d.qualifier)) {
        plan.send_signal = signal_number(d.qualifier);
        plan.signal_when = d.value;
    } else if (k == "killed-by" && signal_number(d.value)) {
        plan.killed_by = signal_number(d.value);
    } else if (k == "no-survivors") {
        plan.no_survivors = d.value;
    } else if (k == "stderr-line-count" && parse_number(d.value, n)) {
        plan.stderr_line_count = n;
    } else if (k == "timeout" && parse_number(d.value, n)) {
        plan.timeout_seconds = static_cast<int>(n);
    } else {
        return false;
    }
    return true;
}

void apply_directive(case_plan& plan, const directive& d, const std::string& line, const case_paths& paths)
{
    const std::string& k = d.key;
    if (apply_fault_directive(plan, d, paths)) {
        return;
    } else if (k == "args") {
        // Several "args" lines extend one argument list.
        for (auto& word : split_args(d.value, paths))
            plan.args.push_back(word);
    } else if (k == "step") {
        std::vector<std::string> words = split_args(d.value, paths);
        if (words.empty()) {
            plan.problems.push_back("a step needs a program in: " + line);
        } else {
            case_step step;
            step.program = words.front();
            // The first word names the program and the rest are its arguments; the runner adds the
            // program name as argv[0] itself.
            step.args.assign(words.begin() + 1, words.end());
            plan.steps.push_back(std::move(step));
        }
    } else if (k == "program") {
        plan.program = d.value;
    } else if (k == "exit") {
        std::size_t n = 0;
        if (!parse_number(d.value, n))
            plan.problems.push_back("bad exit status in: " + line);
        plan.exit_status = static_cast<int>(n);
    } else if (k == "stderr") {
        // Substitution comes before decoding, so a brace written as an escape is not taken for a
        // placeholder: "\x7Bsrc}" ends as the literal text "{src}".
        plan.stderr_lines.push_back(unescape(substitute(d.value, paths)));
    } else if (k == "stderr-any") {
        plan.stderr_any = true;
    } else if (k == "stdout") {
        plan.stdout_lines.push_back(unescape(substitute(d.value, paths)));
    } else if (k == "stdout-any") {
        plan.stdout_any = true;
    } else if (k == "stdout-hex") {
        // The optional is filled even if the directive has no bytes, so an empty "stdout-hex"
        // demands empty output instead of leaving it to the line check. Further lines append.
        if (!plan.stdout_bytes)
            plan.stdout_bytes.emplace();
        add_hex(*plan.stdout_bytes, d.value, plan, line);
    } else if (k == "stdin") {
        // Standard input is decoded but its placeholders are not replaced, unlike the text of a
        // "file" directive.
        plan.stdin_text += unescape(d.value) + "\n";
    } else if (k == "env") {
        plan.env.push_back(substitute(d.value, paths));
    } else if (k == "out-hex") {
        if (!plan.out_bytes)
            plan.out_bytes.emplace();
        add_hex(*plan.out_bytes, d.value, plan, line);
    } else if (k == "out-line") {
        plan.out_lines.push_back(unescape(substitute(d.value, paths)));
        plan.out_text = true;
    } else if (k == "out-size") {
        std::size_t n = 0;
        if (!parse_number(d.value, n))
            plan.problems.push_back("bad size in: " + line);
        plan.out_size = n;
    } else if (k == "out-at") {
        byte_check check;
        // The offset is the qualifier, as in "out-at 16: 0A FF", and each such line adds a
        // separate check.
        if (!parse_number(d.qualifier, check.offset))
            plan.problems.push_back("bad offset in: " + line);
        add_hex(check.bytes, d.value, plan, line);
        plan.out_at.push_back(check);
    } else if (k == "out" && d.value == "absent") {
        plan.out_absent = true;
    } else if (k == "out" && d.value == "empty") {
        plan.out_empty = true;
    } else if (k == "file" && !d.qualifier.empty()) {
        plan.files[d.qualifier] += unescape(substitute(d.value, paths)) + "\n";
    } else if (k == "text" && !d.qualifier.empty()) {
        plan.text_files[d.qualifier].push_back(unescape(substitute(d.value, paths)));
    } else if (k == "file-hex" && !d.qualifier.empty()) {
        // "file" and "file-hex" append to the same entry, so text lines and raw bytes can be mixed
        // in the order written.
        add_hex(plan.files[d.qualifier], d.value, plan, line);
    } else {
        plan.problems.push_back("unknown directive: " + line);
    }
}

} // namespace

int signal_number(const std::string& name)
{
    struct named_signal {
        std::string_view name;
        int number;
    };
    static constexpr std::array<named_signal, 8> table{{
        {"HUP", SIGHUP}, {"INT", SIGINT}, {"KILL", SIGKILL}, {"PIPE", SIGPIPE},
        {"TERM", SIGTERM}, {"XFSZ", SIGXFSZ}, {"ABRT", SIGABRT}, {"QUIT", SIGQUIT},
    }};
    for (const auto& row : table)
        if (row.name == name)
            return row.number;
    return 0;
}

// The double backslash is tested first and consumed as a pair, so \\x41 yields the four characters
// \x41 and not "A". An incomplete or non-hex escape falls through and is copied character by
// character.
std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hex_digit(text[i + 2]) >= 0
                   && hex_digit(text[i + 3]) >= 0) {
            out += static_cast<char>(hex_digit(text[i + 2]) * 16 + hex_digit(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool parse_hex(const std::string& text, std::string& bytes)
{
    // Holds the first digit of a pair, or -1 between pairs. "0102" and "01 02" both give two
    // bytes, but "0 1" fails because a blank may not divide a pair.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (high >= 0)
                return false;
            continue;
        }
        const int digit = hex_digit(c);
        if (digit < 0)
            return false;
        if (high < 0) {
            high = digit;
        } else {
            bytes += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    // A digit still waiting here means an odd number of digits.
    return high < 0;
}

case_plan parse_case(const std::string& text, const case_paths& paths)
{
    case_plan plan;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. An indented ";!" is not a directive.
        if (line.rfind(";!", 0) != 0)
            continue;
        apply_directive(plan, split_directive(line.substr(2)), line, paths);
    }
    return plan;
}

} // namespace kestrel::e2e
