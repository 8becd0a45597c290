/*
 * Checks how for_each_statement cuts one source line into statements at colons. Each table row
 * gives a line and the pieces expected from it in order, and a helper gathers what the callback
 * receives. A colon inside a double-quoted string or a character constant must not cut.
 */
#include "assembler/driver/statement_splitter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

std::vector<std::string> statements_of(std::string_view line)
{
    std::vector<std::string> found;
    for_each_statement(line, [&](std::string_view text) { found.emplace_back(text); });
    return found;
}

struct split_case {
    std::string_view line;
    std::vector<std::string> expected;
};

// Empty pieces vanish but blank ones stay: "::" gives nothing, " " gives one statement. The line
// end is removed, except when a string is left open, where it remains part of the last statement.
const split_case split_cases[] = {
    {"label:lda #1:inx\n", {"label", "lda #1", "inx"}},
    {"lda #1\r\n", {"lda #1"}},
    {"a:b", {"a", "b"}},
    {"\n", {}},
    {"::\r\n", {}},
    {"", {}},
    {" \n", {" "}},
    {".byt \"a:b\"\n", {".byt \"a:b\""}},
    {".byt \"a\\\"b:c\":inx\n", {".byt \"a\\\"b:c\"", "inx"}},
    {".byt \"a\\\\\":inx\n", {".byt \"a\\\\\"", "inx"}},
    {".byt \"open\n", {".byt \"open\n"}},
    {".byt \"open:\r\n", {".byt \"open:\r\n"}},
    {".byt \"a\\", {".byt \"a\\"}},
    {"a\\:b\n", {"a\\", "b"}},
    {"\"x\"y:z\n", {"\"x\"y", "z"}},
    {".byt \"\":\":\"\n", {".byt \"\"", "\":\""}},
    {".byt ':', '\"', '\\'':inx\n", {".byt ':', '\"', '\\''", "inx"}},
    {"a':b\n", {"a'", "b"}},
};

TEST(statement_splitter, cuts_at_separators_outside_strings)
{
    for (const auto& c : split_cases)
        EXPECT_EQ(statements_of(c.line), c.expected) << "line: " << c.line;
}

TEST(statement_splitter, every_statement_starts_outside_a_string)
{
    // The string left open by the first statement cannot swallow the second line's split.
    EXPECT_EQ(statements_of(".byt \"x\n"), std::vector<std::string>{".byt \"x\n"});
    EXPECT_EQ(statements_of("a:\"b\n"), (std::vector<std::string>{"a", "\"b\n"}));
}

} // namespace
} // namespace kestrel
