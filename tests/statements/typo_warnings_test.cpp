#include "assembler/statements/typo_warnings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

// One letter changed, added, left out, or two neighbours swapped; the first mnemonic of
// the table that fits is named. Case counts, and directives are no instructions.
TEST(nearby_mnemonic, one_letter_away)
{
    struct nearby_case {
        const char* name;
        const char* mnemonic;
    };
    const nearby_case cases[] = {
        {"wia", "wai"},  {"lad", "lda"}, {"ldaa", "lda"}, {"ld", "cld"},   {"rst", "rts"},  {"nopp", "nop"},
        {"txx", "tax"},  {"wao", "wai"}, {"foo", ""},     {"LDA", ""},     {"lda", ""},     {"data", ""},
        {"loop", ""},    {"", ""},       {"a", ""},       {"ldaxy", ""},   {"al", "asl"},      {"text", ""},
    };
    for (const nearby_case& c : cases)
        EXPECT_EQ(std::string(nearby_mnemonic(c.name)), c.mnemonic) << c.name;
}

} // namespace
} // namespace kestrel
