/*
 * Turns reported messages into bytes on the sink's stream and changes to its counters. The
 * printf-like reports all pass through write_formatted, which counts, writes the place, then the
 * text; report_text and report_system_error do their own counting. Info messages raise neither
 * counter. report_fatal bypasses the sink, so its message is not counted.
 */
#include "common/diagnostics.hpp"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <unistd.h>

namespace kestrel {

namespace {

void count(diagnostics& diag, severity level)
{
    if (level == severity::error)
        ++diag.error_count;
    else if (level == severity::warning)
        ++diag.warning_count;
}

void write_place(diagnostics& diag)
{
    const source_place* place = diag.place;
    // A string_view need not end in a null byte, so its length is passed as the %.*s precision.
    if (place && !place->file.empty())
        std::fprintf(diag.stream, "%.*s:%lu: ", static_cast<int>(place->file.size()), place->file.data(), place->line);
}

__attribute__((format(printf, 3, 0))) void write_formatted(diagnostics& diag, severity level, const char* format,
                                                           va_list args)
{
    count(diag, level);
    write_place(diag);
    std::vfprintf(diag.stream, format, args);
}

} // namespace

void report(diagnostics& diag, severity level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write_formatted(diag, level, format, args);
    va_end(args);
}

void report_error(diagnostics& diag, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write_formatted(diag, severity::error, format, args);
    va_end(args);
}

void report_warning(diagnostics& diag, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write_formatted(diag, severity::warning, format, args);
    va_end(args);
}

void report_text(diagnostics& diag, severity level, std::string_view text)
{
    count(diag, level);
    // Info text gets no place here, unlike an info message given to report.
    if (level != severity::info && !text.empty())
        write_place(diag);
    std::fwrite(text.data(), 1, text.size(), diag.stream);
}

void report_system_error(diagnostics& diag, severity level, const char* subject)
{
    // errno is saved first, since a later library call may overwrite it.
    const int saved = errno;
    count(diag, level);
    if (diag.stream == stderr) {
        errno = saved;
        std::perror(subject);
        return;
    }
    if (subject && *subject)
        std::fprintf(diag.stream, "%s: %s\n", subject, std::strerror(saved));
    else
        std::fprintf(diag.stream, "%s\n", std::strerror(saved));
}

void report_fatal(const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(2, text, left);
        // A write may take only part of the text, so the loop goes on with the rest; an error or a
        // count of zero ends it, as there is nowhere left to report to.
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

void flush_diagnostics(diagnostics& diag)
{
    std::fflush(diag.stream);
}

} // namespace kestrel
