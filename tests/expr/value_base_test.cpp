// What an assigned expression counts from: constants, label differences and single
// position labels, judged from the labels it names.
#include "expr_fixture.hpp"

#include "assembler/expr/value_base.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrel {
namespace {

using testing::object_fixture;

constexpr auto absolute = segment_id::absolute;
constexpr auto text = segment_id::text;
constexpr auto data = segment_id::data;

// The labels cover two relocatable segments and absolute values, with start and end sharing TEXT
// so that their difference cancels. The current segment is put back to TEXT at the end.
struct judging : object_fixture {
    generated_labels anon;

    judging()
    {
        define_label(obj, "start", 0x10);
        define_label(obj, "end", 0x30);
        define_label(obj, "k", 5, absolute);
        define_label(obj, "io", 0x2100, absolute);
        select_segment(obj, segment_id::data);
        define_label(obj, "table", 0x40);
        define_label(obj, "alias", 0x12, text); // in DATA's list, counting from TEXT
        select_segment(obj, segment_id::text);
    }

    // An empty result means that the expression counts from no single segment. The operand owns
    // the tree, so it has to live until value_base returns.
    std::optional<segment_id> base_of(const std::string& text)
    {
        operand op;
        testing::parse_text(text, anon, &op);
        return value_base(*op.tree, obj);
    }
};

// A base remains when the signed label counts leave one segment at +1 and the others at 0. In end
// - start + table, TEXT gives 1 - 1 = 0 and DATA gives 1, so the base is DATA. Both start + end
// (2) and -start (-1) have none, and start * 1 is refused although its value equals start.
TEST(ValueBase, LabelsThatCancelOutMakeAConstant)
{
    judging f;
    struct row {
        const char* text;
        std::optional<segment_id> base;
    };
    const row rows[] = {
        {"$2100", absolute},
        {"k", absolute},
        {"io + k * 2", absolute},
        {"end - start", absolute},
        {"(end - start) >> 1", absolute},
        {"-(start - end)", absolute},
        {"~(end - start)", absolute},
        {"end - start + k", absolute},
        {"start", text},
        {"start + 3", text},
        {"end - start + table", data},
        {"-(-start-1)", text},
        {"alias", text},
        {"alias - start", absolute},
        {"start + end", std::nullopt},
        {"-start", std::nullopt},
        {"~start", std::nullopt},
        {"table - start", std::nullopt},
        {"start * 1", std::nullopt},
        {"start & $FF", std::nullopt},
        {"start >> 8", std::nullopt},
        {"later - later", std::nullopt}, // not defined yet: nothing is known of it
    };
    for (const row& r : rows)
        EXPECT_EQ(f.base_of(r.text), r.base) << r.text;
}

// Each added pair cancels, so the first chain still counts from TEXT. The second multiplies a
// constant by k 20000 times and stays absolute.
TEST(ValueBase, LongChainsNeedNoDeepStack)
{
    judging f;
    std::string chain = "start";
    for (int i = 0; i < 20000; ++i)
        chain += " + end - end";
    EXPECT_EQ(f.base_of(chain), text);
    std::string products = "(end - start)";
    for (int i = 0; i < 20000; ++i)
        products += " * k";
    EXPECT_EQ(f.base_of(products), absolute);
}

} // namespace
} // namespace kestrel
