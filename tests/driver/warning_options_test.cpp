/*
 * Checks how -W options switch warnings on and off, and what is reported for a name that does not
 * exist. Each table row applies its options in order to fresh settings, with the messages sent to
 * a temporary file that is read back for comparison. A last test checks the lookup of a single
 * warning.
 */
#include "assembler/driver/warning_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

struct warning_case {
    std::vector<std::string_view> options;
    std::set<std::string> enabled;
    std::string messages;
};

// Each leading "no-" flips the sense, so "no-no-jumps" enables and "no-no-no-use32" disables. An
// empty name stands for "all", which is why "no-" clears the set. A message keeps one "no-" only
// when their number is odd: "no-no-bogus" is reported as -Wbogus. A bad name does not stop the
// options after it.
const warning_case warning_cases[] = {
    {{"jumps"}, {"jumps"}, ""},
    {{"all"}, {"jumps", "mnemonic-label", "overwrite", "rep-sep", "unused-label", "use32"}, ""},
    {{""}, {"jumps", "mnemonic-label", "overwrite", "rep-sep", "unused-label", "use32"}, ""},
    {{"all", "no-jumps"}, {"mnemonic-label", "overwrite", "rep-sep", "unused-label", "use32"}, ""},
    {{"undefined", "all", "no-all"}, {"undefined"}, ""}, // "all" never touches "undefined"
    {{"undefined", "no-undefined"}, {}, ""},
    {{"all", "no-"}, {}, ""},
    {{"all", "no-all"}, {}, ""},
    {{"no-no-jumps"}, {"jumps"}, ""},
    {{"no-no-all"}, {"jumps", "mnemonic-label", "overwrite", "rep-sep", "unused-label", "use32"}, ""},
    {{"use32", "no-no-no-use32"}, {}, ""},
    {{"jumps", "no-jumps", "use32"}, {"use32"}, ""},
    {{"bogus"}, {}, "Error: Invalid warning option -Wbogus\n"},
    {{"Jumps"}, {}, "Error: Invalid warning option -WJumps\n"},
    {{"no-bogus"}, {}, "Error: Invalid warning option -Wno-bogus\n"},
    {{"no-no-bogus"}, {}, "Error: Invalid warning option -Wbogus\n"},
    {{"jumps", "jump", "use32"}, {"jumps", "use32"}, "Error: Invalid warning option -Wjump\n"},
};

TEST(warning_options, accumulate_in_order_with_each_no_flipping_the_sense)
{
    for (const auto& c : warning_cases) {
        std::FILE* sink = std::tmpfile();
        diagnostics diag;
        diag.stream = sink;
        run_settings settings;
        for (std::string_view option : c.options)
            apply_warning_option(settings, diag, option);

        // The stream was just written, so it must be repositioned before it can be read.
        std::rewind(sink);
        std::string messages;
        for (int ch; (ch = std::fgetc(sink)) != EOF;)
            messages += static_cast<char>(ch);
        std::fclose(sink);

        const std::string label = c.options.empty() ? "" : std::string(c.options.front());
        EXPECT_EQ(settings.enabled_warnings, c.enabled) << "first option: -W" << label;
        EXPECT_EQ(messages, c.messages) << "first option: -W" << label;
        // No row holds more than one bad option, so a row with a message expects a count of
        // exactly one.
        EXPECT_EQ(diag.error_count, c.messages.empty() ? 0u : 1u) << "first option: -W" << label;
    }
}

TEST(warning_options, warning_enabled_answers_for_exact_names_only)
{
    run_settings settings;
    diagnostics diag;
    apply_warning_option(settings, diag, "unused-label");
    EXPECT_TRUE(warning_enabled(settings, "unused-label"));
    EXPECT_FALSE(warning_enabled(settings, "unused"));
    EXPECT_FALSE(warning_enabled(settings, "jumps"));
}

} // namespace
} // namespace kestrel
