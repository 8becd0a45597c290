/*
 * Builds the messages that explain how a program's output departs from what a case expects. Text
 * is split into lines and compared one by one, bytes are compared by offset, and both stop at the
 * first difference. An empty result means no difference, so callers test for that. Unprintable
 * bytes are shown as escapes or hex.
 */
#include "compare.hpp"

#include <algorithm>
#include <cstdio>

namespace kestrel::e2e {

namespace {

// A final line feed ends the last line and does not open an empty one: "a\n" gives one line,
// "a\n\n" gives two. Empty text counts as properly ended.
std::vector<std::string> split_lines(const std::string& text, bool& ends_with_line_feed)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    ends_with_line_feed = text.empty() || text.back() == '\n';
    return lines;
}

std::string hex_window(const std::string& bytes, std::size_t from, std::size_t count)
{
    std::string out;
    char buffer[4];
    for (std::size_t i = from; i < bytes.size() && i < from + count; ++i) {
        // The buffer fits two digits, a blank and the terminator. Without the unsigned cast a byte
        // above 7F could print as a negative int, with more digits.
        std::snprintf(buffer, sizeof buffer, "%02X ", static_cast<unsigned char>(bytes[i]));
        out += buffer;
    }
    if (out.empty())
        return "(nothing)";
    out.pop_back();
    return out;
}

} // namespace

std::string printable(const std::string& text)
{
    std::string out;
    char buffer[8];
    for (unsigned char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c > 0x7E) {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string diff_lines(const std::vector<std::string>& expected, const std::string& actual)
{
    bool complete = true;
    const std::vector<std::string> got = split_lines(actual, complete);
    const std::size_t n = std::max(expected.size(), got.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool have_expected = i < expected.size();
        const bool have_got = i < got.size();
        if (have_expected && have_got && expected[i] == got[i])
            continue;
        std::string report = "first difference at line " + std::to_string(i + 1) + "\n";
        report += "  expected: " + (have_expected ? "\"" + printable(expected[i]) + "\"" : "(no more lines)") + "\n";
        report += "  got:      " + (have_got ? "\"" + printable(got[i]) + "\"" : "(no more lines)") + "\n";
        report += "whole output:\n" + actual;
        return report;
    }
    // Every line matched, so only the missing line feed is left to report. Empty text counts as
    // complete, so there is a last line to show.
    if (!complete)
        return "the last line has no line feed: \"" + printable(got.back()) + "\"\n";
    return {};
}

std::string diff_bytes(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return {};
    // If one text is the start of the other, this stops at the shorter one's size.
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    // Four equal bytes give context: a difference at 10 shows offsets 6 to 21, and one at 2 starts
    // from 0.
    const std::size_t from = at < 4 ? 0 : at - 4;
    std::string report = "first difference at byte offset " + std::to_string(at) + " (expected size "
                         + std::to_string(expected.size()) + ", got " + std::to_string(actual.size()) + ")\n";
    report += "  expected from offset " + std::to_string(from) + ": " + hex_window(expected, from, 16) + "\n";
    report += "  got from offset " + std::to_string(from) + ":      " + hex_window(actual, from, 16) + "\n";
    return report;
}

} // namespace kestrel::e2e
