// The preprocessor's command line, line markers and make quoting: the places where a
// file name or a user's value could be misread.
#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/dependency_file.hpp"
#include "assembler/driver/line_markers.hpp"
#include "assembler/driver/preprocessor_arguments.hpp"
#include "common/path_names.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using words = std::vector<std::string>;

// A file called "-" yields no -iquote option, while a named source adds its directory. Either way
// the last word is "-", so gcc reads the text from standard input and cannot learn the source's
// directory by itself.
TEST(preprocessor_arguments, plain_run_reads_standard_input_and_searches_the_source_directory)
{
    assembler_context ctx;
    ctx.sources.input_name = "-";
    EXPECT_EQ(preprocessor_arguments(ctx), (words{"gcc", "-E", "-"}));
    ctx.sources.input_name = "game/src/main.s";
    EXPECT_EQ(preprocessor_arguments(ctx), (words{"gcc", "-E", "-iquotegame/src", "-"}));
}

TEST(preprocessor_arguments, every_value_is_joined_to_its_option_and_cannot_start_another)
{
    assembler_context ctx;
    ctx.sources.input_name = "-dir/main.s";
    ctx.settings.features.include_dirs = {"-", "/abs", "-x"};
    ctx.settings.features.defines = {"A", "B=-1"};
    // A directory that begins with a dash gains "./", so "-" becomes "-I./-" and not "-I-", which
    // gcc takes as an option of its own. "/abs" needs no prefix, and neither does the "-1" inside
    // a define.
    EXPECT_EQ(preprocessor_arguments(ctx),
              (words{"gcc", "-E", "-iquote./-dir", "-I./-", "-I/abs", "-I./-x", "-DA", "-DB=-1", "-"}));
}

TEST(preprocessor_arguments, directory_of_a_file)
{
    EXPECT_EQ(directory_of("main.s"), ".");
    // Cutting the name off "/main.s" would leave an empty string, so the root keeps its slash.
    EXPECT_EQ(directory_of("/main.s"), "/");
    EXPECT_EQ(directory_of("a/b/main.s"), "a/b");
}

TEST(line_markers, markers_give_the_line_and_the_unescaped_name)
{
    struct row {
        const char* text;
        unsigned long line;
        const char* file;
    };
    // The numbers after the name in the second row are flags and do not affect the result. The
    // third row decodes an escaped backslash, an escaped quote, "\n" and the octal byte "\001".
    for (const row& r : {row{"# 1 \"<stdin>\"\n", 1, "<stdin>"}, row{"# 12 \"src/a.h\" 1 3 4\n", 12, "src/a.h"},
                         row{"# 7 \"x\\\\y\\\"z\\nw\\001\"\n", 7, "x\\y\"z\nw\001"}}) {
        line_marker marker;
        ASSERT_TRUE(parse_line_marker(r.text, marker)) << r.text;
        EXPECT_EQ(marker.line, r.line);
        EXPECT_EQ(marker.file, r.file);
    }
}

TEST(line_markers, other_lines_are_not_markers)
{
    line_marker marker;
    // In order, these lack a line number, a line number, a name, a closing quote and the blank
    // after "#"; the last number does not fit an unsigned long.
    for (const char* text : {"#pragma once\n", "# hidden\n", "# 12\n", "# 12 \"open\n", "#12 \"a\"\n",
                             "# 99999999999999999999999 \"a\"\n"})
        EXPECT_FALSE(parse_line_marker(text, marker)) << text;
}

TEST(line_markers, quoted_names_read_back_unchanged)
{
    const std::string name = "we\"ird\\ name\n\001.s";
    line_marker marker;
    ASSERT_TRUE(parse_line_marker("# 1 " + quoted_file_name(name) + "\n", marker));
    EXPECT_EQ(marker.file, name);
}

TEST(make_quoting, quotes_as_gcc_does)
{
    EXPECT_EQ(make_quoted("plain/file.s"), "plain/file.s");
    EXPECT_EQ(make_quoted("my file$#.s"), "my\\ file$$\\#.s");
    // A backslash before a blank is doubled and the blank then gets its own, so one backslash
    // becomes three.
    EXPECT_EQ(make_quoted("back\\ slash"), "back\\\\\\ slash");
}

} // namespace
} // namespace kestrel
