#include "assembler/driver/source_transforms.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

std::string outbound(std::string_view line)
{
    std::string out;
    transform_outbound(line, out);
    return out;
}

struct outbound_case {
    std::string_view input;
    std::string_view expected;
};

// "\x01" is the escape byte that hides a "#" from the preprocessor.
const outbound_case outbound_cases[] = {
    {"lda #1 ; load\n", "lda \x01" "1 // load\n"},
    {";;\n", "////\n"},
    {"#define VALUE 5\n", "#define VALUE 5\n"},
    {"#ifdef A\n#ifndef B\n#include \"x\"\n#endif\n#else\n#undef C\n",
     "#ifdef A\n#ifndef B\n#include \"x\"\n#endif\n#else\n#undef C\n"},
    {"#if X\n", "#if X\n"},
    {"#if(X)\n", "#if(X)\n"},
    {"#ifx\n", "\x01ifx\n"},
    {"#elif X\n", "\x01" "elif X\n"},
    {"#line 3\n#error e\n#pragma p\n", "\x01line 3\n\x01" "error e\n\x01pragma p\n"},
    {"# define X\n", "\x01 define X\n"},
    {"#DEFINE X\n", "\x01" "DEFINE X\n"},
    {"a##b\n", "a##b\n"},
    {"###\n", "##\x01\n"},
    {"lda #$12 : ldx #<label\n", "lda \x01$12 : ldx \x01<label\n"},
    {"x #define Y 1\n", "x #define Y 1\n"},
    {"#", "\x01"},
    {"#defin", "\x01" "defin"},
    {std::string_view("a\0\xff#1", 5), std::string_view("a\0\xff\x01" "1", 5)},
};

TEST(outbound_transform, hides_every_hash_that_starts_no_directive)
{
    for (const auto& c : outbound_cases)
        EXPECT_EQ(outbound(c.input), std::string(c.expected)) << "input: " << c.input;
}

// A ";" inside a double-quoted string is text; only one outside a string starts a comment.
const outbound_case string_cases[] = {
    {".byt \"a;b\"\n", ".byt \"a;b\"\n"},
    {".byt \"a;b\" ; c\n", ".byt \"a;b\" // c\n"},
    {".byt \"a\\\";b\";c\n", ".byt \"a\\\";b\"//c\n"},   // an escaped quote does not end the string
    {".byt \"a\\\\\";b\n", ".byt \"a\\\\\"//b\n"},      // an escaped backslash does
    {".byt \"a\" \"b;c\";d\n", ".byt \"a\" \"b;c\"//d\n"},
    {".byt \"open;to the end\n", ".byt \"open;to the end\n"},   // a string left open runs to the line's end
    {"nop ; say \"x;y\n", "nop // say \"x//y\n"},              // quotes in a comment open no string
    {".byt \"#1;\\#\";\n", ".byt \"\x01" "1;\\\x01\"//\n"}, // every "#" is still examined
};

TEST(outbound_transform, keeps_semicolons_inside_strings)
{
    for (const auto& c : string_cases)
        EXPECT_EQ(outbound(c.input), std::string(c.expected)) << "input: " << c.input;
}

// A character constant is passed over whole: its ";" or '"' is itself, its "#" is hidden.
const outbound_case character_cases[] = {
    {"lda #';' ; c\n", "lda \x01';' // c\n"},
    {".byt '\"', \"a;b\";c\n", ".byt '\"', \"a;b\"//c\n"},
    {".byt '\\'' ; c\n", ".byt '\\'' // c\n"},
    {".byt '\\\\';c\n", ".byt '\\\\'//c\n"},
    {".byt '#', '\\#'\n", ".byt '\x01', '\\\x01'\n"},
    {"it's ; a 'b;c'\n", "it's // a 'b//c'\n"}, // a quote that starts no constant is text
    {"';\n", "'//\n"},
};

TEST(outbound_transform, passes_over_character_constants)
{
    for (const auto& c : character_cases)
        EXPECT_EQ(outbound(c.input), std::string(c.expected)) << "input: " << c.input;
}

TEST(outbound_transform, a_string_ends_with_its_line)
{
    std::string out;
    transform_outbound(".byt \"a\n", out);
    transform_outbound(";b\n", out);
    EXPECT_EQ(out, ".byt \"a\n//b\n");
}

TEST(outbound_transform, appends_to_what_is_already_there)
{
    std::string out = "kept";
    transform_outbound("#1", out);
    EXPECT_EQ(out, "kept\x01" "1");
}

TEST(inbound_transform, restores_every_escape_byte_and_nothing_else)
{
    std::string text("\x01\x01x\0\x01;\xff", 7);
    transform_inbound(text.data(), text.size());
    EXPECT_EQ(text, std::string("##x\0#;\xff", 7));
}

TEST(inbound_transform, stops_at_the_given_length)
{
    char text[] = "\x01\x01";
    transform_inbound(text, 1);
    EXPECT_STREQ(text, "#\x01");
}

} // namespace
} // namespace kestrel
