// One end-to-end case: a source file whose ";!" lines describe a run of a program
// and what it must produce.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::e2e {

struct byte_check {
    std::size_t offset = 0;
    std::string bytes;
};

// A run that prepares the case (assembling the objects a link reads, say); it must
// succeed, and its output is not checked.
struct case_step {
    std::string program;
    std::vector<std::string> args;
};

struct case_plan {
    std::vector<case_step> steps; // in the order given, before the checked run
    std::string program = "kestrel";
    std::vector<std::string> args;      // after substitution
    std::vector<std::string> env;       // NAME=VALUE, after substitution
    int exit_status = 0;
    std::vector<std::string> stderr_lines;
    bool stderr_any = false;
    std::optional<std::size_t> stderr_line_count; // for a volume of messages too large to list
    std::vector<std::string> stdout_lines;
    std::optional<std::string> stdout_bytes; // from stdout-hex
    bool stdout_any = false;
    std::string stdin_text;
    std::optional<std::string> out_bytes;
    std::vector<std::string> out_lines; // a text output, line by line
    bool out_text = false;
    std::optional<std::size_t> out_size;
    std::vector<byte_check> out_at;
    bool out_absent = false;
    bool out_empty = false;
    std::map<std::string, std::string> files; // auxiliary files to create in the run directory ("sub/x.h" too)
    std::map<std::string, std::vector<std::string>> text_files; // other text outputs, line by line
    std::vector<std::string> executables;     // files among them made executable (a fake program)
    std::map<std::string, std::string> symlinks; // link name -> target, in the run directory
    std::map<std::string, std::string> fifos;    // FIFO name -> the text a writer feeds it
    std::string out_file = "out";             // the file the out-* checks read
    std::string stdout_to;                    // a path for standard output, or "broken-pipe"
    std::vector<int> closed_fds;
    std::vector<int> ignored_signals;
    std::size_t file_size_limit = 0;
    std::size_t memory_limit = 0;             // such a case is skipped under the sanitizers
    std::size_t open_files_limit = 0;         // RLIMIT_NOFILE
    int send_signal = 0;                      // sent once the file `signal_when` exists
    std::string signal_when;
    int killed_by = 0;                        // expected: the program ends by this signal
    std::string no_survivors;                 // a file of process ids that must all have ended
    int timeout_seconds = 60;
    std::vector<std::string> problems;        // directives the runner could not understand
};

// Paths a case may refer to through {src}, {dir}, {out} and {file:NAME}.
struct case_paths {
    std::string source;
    std::string run_dir;
};

// Reads the ";!" directives of `text`, substituting the paths.
case_plan parse_case(const std::string& text, const case_paths& paths);

// The number of a signal named without "SIG" (TERM, KILL, PIPE...); 0 when unknown.
int signal_number(const std::string& name);

// Expected-text escapes: "\xNN" a byte, "\\" a backslash; anything else stays as written.
std::string unescape(const std::string& text);

// Bytes written as hex pairs, blanks between them optional; false on a malformed pair.
bool parse_hex(const std::string& text, std::string& bytes);

} // namespace kestrel::e2e
