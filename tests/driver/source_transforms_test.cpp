#include "assembler/driver/source_transforms.hpp"

#include "assembler/driver/line_pieces.hpp"
#include "assembler/expr/character_constant.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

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

// The rules as they read for one piece at a time, from the start of the piece: the oracle
// the transform of whole runs is held to.
namespace reference {

std::size_t directive_length(std::string_view rest)
{
    constexpr std::array<std::string_view, 10> words{
        "ifdef", "define", "ifndef", "include", "endif", "else", "undef", "#", "if ", "if(",
    };
    for (std::string_view word : words)
        if (rest.substr(0, word.size()) == word)
            return word.size();
    return std::string_view::npos;
}

std::string outbound_piece(std::string_view piece)
{
    enum { PLAIN, IN_STRING, IN_COMMENT } state = PLAIN;
    std::string out;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c == '#') {
            const std::size_t word = directive_length(piece.substr(i + 1));
            if (word == std::string_view::npos) {
                out += ESCAPE_BYTE;
            } else {
                out += piece.substr(i, word + 1);
                i += word;
            }
        } else if (c == ';' && state != IN_STRING) {
            out += "//";
            state = IN_COMMENT;
        } else if (c == '"' && state != IN_COMMENT) {
            out += c;
            state = state == IN_STRING ? PLAIN : IN_STRING;
        } else if (c == '\\' && state == IN_STRING && i + 1 < piece.size() && piece[i + 1] != '#') {
            out += piece.substr(i, 2);
            ++i;
        } else if (c == '\'' && state == PLAIN && character_constant_length(piece.substr(i)) != 0) {
            // Its characters are text, but a "#" before its closing quote is examined.
            const std::size_t length = character_constant_length(piece.substr(i));
            const std::size_t passed = piece[i + length - 2] == '#' ? length - 2 : length;
            out += piece.substr(i, passed);
            i += passed - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// Cuts `text` as line_pieces does and transforms each piece on its own.
std::string outbound(std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        const std::size_t window = std::min(text.size(), LINE_BUFFER_SIZE - 1);
        const std::size_t line_feed = text.substr(0, window).find('\n');
        const std::size_t length = line_feed == std::string_view::npos ? window : line_feed + 1;
        out += outbound_piece(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

} // namespace reference

// Texts made of what the transform looks at: every character it stops at, directive words,
// character constants, backslashes, NUL bytes, short and long lines, and lines just short
// of, at, and past the length where a line is cut into pieces. Some have no string and no
// comment, so that long stretches of lines are scanned outside them.
std::string random_text(std::mt19937& random, std::size_t lines, std::size_t long_every)
{
    static constexpr std::array<std::string_view, 24> fragments{
        "#", "'", "\\", " ", "x", "lda ", "#$12", "ifdef", "define", "include", "if ", "if(", "endif",
        "else", "undef", "##", "'a'", "'\\''", "'#'", "'\\#'", std::string_view("\0", 1), "\xff", ";", "\"",
    };
    const std::size_t usable = random() % 3 == 0 ? fragments.size() - 2 : fragments.size();
    constexpr std::size_t most = LINE_BUFFER_SIZE - 1;
    std::string text;
    for (std::size_t line = 0; line < lines; ++line) {
        std::size_t length = random() % 40;
        if (random() % long_every == 0)
            length = most - 8 + random() % 16 + (random() % 2) * most; // around one cut or two
        const std::size_t start = text.size();
        while (text.size() - start < length) {
            if (random() % 3 == 0)
                text += static_cast<char>('a' + random() % 26);
            else
                text += fragments[random() % usable];
        }
        if (random() % 16 != 0 || line + 1 == lines)
            text += '\n';
    }
    if (random() % 2 == 0)
        text += fragments[random() % usable]; // a last line without a line feed
    return text;
}

std::string outbound_block(std::string_view text)
{
    std::string out(OUTBOUND_GROWTH * text.size(), '?');
    out.resize(transform_outbound(text, out.data()));
    return out;
}

// Where a run of whole pieces may end: after a line feed, or at a cut of a long line.
std::vector<std::size_t> piece_ends(std::string_view text)
{
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t window = std::min(text.size() - at, LINE_BUFFER_SIZE - 1);
        const std::size_t line_feed = text.substr(at, window).find('\n');
        at += line_feed == std::string_view::npos ? window : line_feed + 1;
        ends.push_back(at);
    }
    return ends;
}

TEST(outbound_transform, a_run_of_pieces_gives_what_each_piece_gives_on_its_own)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        // Some texts of many short lines, longer than a piece can be in all.
        const bool many = round % 4 == 0;
        const std::string text = many ? random_text(random, 1000 + random() % 1000, 500) : random_text(random, 1 + random() % 60, 8);
        const std::string expected = reference::outbound(text);
        ASSERT_EQ(outbound_block(text), expected) << "round " << round;
        // The same text in runs that end wherever a piece ends.
        const std::vector<std::size_t> ends = piece_ends(text);
        std::string joined;
        std::size_t start = 0;
        for (std::size_t i = 0; i < ends.size(); i += 1 + random() % 4) {
            const std::size_t end = i + 1 < ends.size() ? ends[i] : text.size();
            joined += outbound_block(std::string_view(text).substr(start, end - start));
            start = end;
        }
        joined += outbound_block(std::string_view(text).substr(start));
        ASSERT_EQ(joined, expected) << "round " << round;
    }
}

TEST(outbound_transform, a_run_of_random_bytes_gives_what_each_piece_gives_on_its_own)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string text(random() % 40000, '\0');
        for (char& c : text)
            c = static_cast<char>(random() % 4 == 0 ? "#;\"'\\\n"[random() % 6] : random());
        ASSERT_EQ(outbound_block(text), reference::outbound(text)) << "round " << round;
    }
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
