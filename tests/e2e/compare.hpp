// Readable differences between expected and actual outputs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrel::e2e {

// Empty when `actual` is exactly the expected lines, each ended by a line feed;
// otherwise a description of the first differing line.
std::string diff_lines(const std::vector<std::string>& expected, const std::string& actual);

// Empty when equal; otherwise the first differing offset with the bytes around it.
std::string diff_bytes(const std::string& expected, const std::string& actual);

// Text with control and non-ASCII bytes shown as \xNN.
std::string printable(const std::string& text);

} // namespace kestrel::e2e
