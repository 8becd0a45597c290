// The one sink through which every diagnostic of kestrel reaches standard error.
// The severity is stated where a message is reported; the sink counts errors so
// that the run can end with a non-zero status after reporting them.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kestrel {

enum class severity { info, warning, error };

// A line of a source file that messages can be about.
struct source_place {
    std::string_view file;
    unsigned long line = 0;
};

struct diagnostics {
    std::FILE* stream = stderr; // tests point this at a temporary file
    unsigned error_count = 0;
    unsigned warning_count = 0;
    // While set (and naming a file), every message of report, report_error and
    // report_warning, and every non-empty error or warning text of report_text, starts
    // with "file:line: " as gcc writes it. Null by default: messages carry no place.
    const source_place* place = nullptr;
};

// Writes the formatted text exactly as given (messages carry their own "\n").
void report(diagnostics& diag, severity level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Shorthands for the two common severities.
void report_error(diagnostics& diag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report_warning(diagnostics& diag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes text that is already formatted (a listing, a message of several lines).
void report_text(diagnostics& diag, severity level, std::string_view text);

// The system error of errno for `subject`, in the form perror prints it.
void report_system_error(diagnostics& diag, severity level, const char* subject);

// Writes `text` straight to descriptor 2, allocating nothing: for the failures that end the
// run at once (out of memory), whatever stream the sink is pointed at.
void report_fatal(const char* text);

// Pushes everything written so far out before another process writes to the same stream.
void flush_diagnostics(diagnostics& diag);

} // namespace kestrel
