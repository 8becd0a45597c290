#include "object_fixture.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using testing::object_fixture;

// Reads the key from the symbol's own record, not from a segment's label list. The name must
// already be in the symbol table, because the result of find is used directly as the index.
std::uint32_t key_of(const object& obj, const std::string& name)
{
    return obj.symbols[obj.symbols.find(name)].key;
}

TEST(Labels, DefinitionKeysFollowScopeAndPrefixes)
{
    object_fixture f;
    open_scope(f.obj); // file scope
    define_label(f.obj, "file", 1);
    open_scope(f.obj);
    open_scope(f.obj); // scope_level 3
    // At level 3 a plain name gets key 3 - 1 = 2. Each '&' takes one off, so "&middle" gets 1 and
    // "&&outer" gets 0, while a leading '+' starts from 0 at once.
    define_label(f.obj, "inner", 2);
    define_label(f.obj, "+global", 3);
    define_label(f.obj, "&middle", 4);
    define_label(f.obj, "&&outer", 5);
    define_label(f.obj, "&&&&beyond", 6); // more '&' than keys: stays at key 0
    define_label(f.obj, "+&plusamp", 7);
    EXPECT_EQ(key_of(f.obj, "file"), 0u);
    EXPECT_EQ(key_of(f.obj, "inner"), 2u);
    EXPECT_EQ(key_of(f.obj, "global"), 0u);
    EXPECT_EQ(key_of(f.obj, "middle"), 1u);
    EXPECT_EQ(key_of(f.obj, "outer"), 0u);
    EXPECT_EQ(key_of(f.obj, "beyond"), 0u);
    EXPECT_EQ(key_of(f.obj, "plusamp"), 0u);
    EXPECT_EQ(f.take_messages(), "");

    const auto table = f.label_table(segment_id::text);
    EXPECT_EQ(table.at(0).at("global"), 3u);
    EXPECT_EQ(table.at(2).at("inner"), 2u);

    // These closes run at levels 3, 2 and 1. The first discards key 2 with "inner" and the second
    // key 1 with "middle"; the last leaves key 0 alone.
    close_scope(f.obj);
    close_scope(f.obj);
    close_scope(f.obj);
    EXPECT_EQ(f.obj.scope_level, 0u);
    for (const char* name : {"file", "global", "outer", "beyond", "plusamp"})
        EXPECT_TRUE(find_label(f.obj, name).found) << name;
    for (const char* name : {"inner", "middle"})
        EXPECT_FALSE(find_label(f.obj, name).found) << name;
}

TEST(Labels, NamesAreUniqueOverSegmentsAndKeys)
{
    object_fixture f;
    open_scope(f.obj);
    define_label(f.obj, "a", 1);
    select_segment(f.obj, segment_id::bss);
    define_label(f.obj, "a", 2); // another segment
    open_scope(f.obj);
    define_label(f.obj, "a", 3); // no shadowing in an inner scope
    // The prefixes are stripped before the duplicate check, so this is 'a' again and the message
    // shows the bare name.
    define_label(f.obj, "+&a", 4);
    EXPECT_EQ(f.take_messages(), "Error: Label 'a' already defined\n"
                                 "Error: Label 'a' already defined\n"
                                 "Error: Label 'a' already defined\n");
    EXPECT_EQ(f.ctx.diag.error_count, 3u);
    const label_lookup first = find_label(f.obj, "a");
    EXPECT_EQ(first.segment, segment_id::text);
    EXPECT_EQ(first.value, 1u);
    // A refused definition does not even leave an empty key entry in the segment it was aimed at.
    EXPECT_TRUE(segment_of(f.obj, segment_id::bss).label_table.empty());
}

TEST(Labels, DefineHereUsesCurrentSegmentPosition)
{
    object_fixture f;
    open_scope(f.obj);
    select_segment(f.obj, segment_id::zero);
    // Each segment has its own position, so the later move to 0x1234 in TEXT leaves this 0x42 in
    // place, as the last check confirms.
    set_position(f.obj, 0x42);
    define_label_here(f.obj, "zp");
    select_segment(f.obj, static_cast<segment_id>(9)); // unknown ids behave as TEXT
    set_position(f.obj, 0x1234);
    define_label_here(f.obj, "code");
    const label_lookup zp = find_label(f.obj, "zp");
    EXPECT_EQ(zp.segment, segment_id::zero);
    EXPECT_EQ(zp.value, 0x42u);
    const label_lookup code = find_label(f.obj, "code");
    EXPECT_EQ(code.segment, segment_id::text);
    EXPECT_EQ(code.value, 0x1234u);
    EXPECT_EQ(segment_of(f.obj, segment_id::zero).position, 0x42u);
}

TEST(Labels, ClosedScopeDiscardsInAllSegmentsAndAllowsRedefinition)
{
    object_fixture f;
    open_scope(f.obj);
    open_scope(f.obj);
    define_label(f.obj, "t", 1);
    select_segment(f.obj, segment_id::data);
    define_label(f.obj, "d", 2);
    close_scope(f.obj);
    EXPECT_FALSE(find_label(f.obj, "t").found);
    EXPECT_FALSE(find_label(f.obj, "d").found);
    // The discarded key stays behind as an empty entry in every segment.
    for (const segment& seg : f.obj.segments) {
        ASSERT_EQ(seg.label_table.count(1), 1u);
        EXPECT_TRUE(seg.label_table.at(1).empty());
    }
    // Back at level 1, "t" now goes under key 0 instead of key 1. No duplicate error follows,
    // since the close freed the name.
    define_label(f.obj, "t", 5);
    EXPECT_EQ(find_label(f.obj, "t").value, 5u);
    EXPECT_EQ(f.take_messages(), "");
}

TEST(Labels, UnusedWarningOnlyForDiscardedUnreferencedLabels)
{
    object_fixture f;
    f.enable_warning("unused-label");
    open_scope(f.obj);
    // Sits under key 0, which a close does not discard, so it draws no warning although nothing
    // refers to it.
    define_label(f.obj, "file_level", 0);
    open_scope(f.obj);
    define_label(f.obj, "used", 0);
    define_label(f.obj, "only_constant", 0);
    define_label(f.obj, "zz_unused", 0);
    select_segment(f.obj, segment_id::bss);
    define_label(f.obj, "b_unused", 0);
    EXPECT_TRUE(find_label(f.obj, "only_constant").found); // a constant lookup is no use
    open_scope(f.obj);
    // Recorded at level 3 and resolved when that scope closes. The label is under key 1 and is
    // discarded one close later, when its unused mark is already gone.
    f.reference('!', "used", 0, 2); // a reference below the label's scope
    close_scope(f.obj);
    close_scope(f.obj);
    close_scope(f.obj);
    // Warnings come segment by segment, and by name within a segment: 'b_unused' is last because
    // it is in BSS, though its name would sort first.
    EXPECT_EQ(f.take_messages(), "Warning: Unused label 'only_constant'\n"
                                 "Warning: Unused label 'zz_unused'\n"
                                 "Warning: Unused label 'b_unused'\n");
    EXPECT_EQ(f.ctx.diag.warning_count, 3u);
    EXPECT_EQ(f.ctx.diag.error_count, 0u);
}

TEST(Labels, UnusedWarningIsOffByDefault)
{
    object_fixture f;
    open_scope(f.obj);
    open_scope(f.obj);
    define_label(f.obj, "x", 0);
    close_scope(f.obj);
    EXPECT_EQ(f.take_messages(), "");
    // The mark is cleared along with the discarded label even when the warning is off, so none is
    // left over.
    EXPECT_TRUE(f.unused_labels(segment_id::text).empty());
}

TEST(Labels, FileEndingWithOpenScopeLeavesNextFileOneDeeper)
{
    object_fixture f;
    // First file: ".(" never closed.
    open_scope(f.obj);
    define_label(f.obj, "first_global", 0);
    open_scope(f.obj);
    define_label(f.obj, "first_nested", 0);
    close_scope(f.obj); // end of the first file closes only the nested scope
    EXPECT_EQ(f.obj.scope_level, 1u);
    EXPECT_FALSE(find_label(f.obj, "first_nested").found);
    // Second file runs at scope_level 2: its file-level labels go under key 1.
    open_scope(f.obj);
    define_label(f.obj, "second_file_level", 0);
    EXPECT_EQ(key_of(f.obj, "second_file_level"), 1u);
    close_scope(f.obj);
    // Closing level 2 discards key 1 and this label with it, while "first_global" under key 0
    // stays.
    EXPECT_FALSE(find_label(f.obj, "second_file_level").found);
    EXPECT_TRUE(find_label(f.obj, "first_global").found);
}

TEST(Labels, ForgetRemovesTheNameButNotItsUnusedMark)
{
    object_fixture f;
    open_scope(f.obj);
    define_label(f.obj, "gen", 7);
    forget_label(f.obj, "gen");
    forget_label(f.obj, "never_defined");
    EXPECT_FALSE(find_label(f.obj, "gen").found);
    // Key 0 keeps its entry with no names in it; at(0) would throw if the entry had gone too.
    EXPECT_TRUE(f.label_table(segment_id::text).at(0).empty());
    EXPECT_EQ(f.unused_labels(segment_id::text).count("gen"), 1u);
    define_label(f.obj, "gen", 8);
    EXPECT_EQ(find_label(f.obj, "gen").value, 8u);
    EXPECT_EQ(f.take_messages(), "");
}

// Labels put in name order ahead, in batches, with some forgotten between the batches
// (the last one fills the gap), end in the same order as labels sorted once at the end,
// and each still knows its place in the list (forgetting one after the sort works).
TEST(Labels, SortedAheadEndsAsSortedOnce)
{
    object_fixture f;
    open_scope(f.obj);
    std::vector<std::string> expected;
    for (unsigned batch = 0; batch < 4; ++batch) {
        for (unsigned i = 0; i < 1500; ++i) {
            // 7919 shares no factor with 100000, so the 1500 numbers of a batch are distinct, and
            // the suffix keeps batches apart. The names come unsorted: batch 0 starts with 0,
            // 7919, 15838, and i = 13 gives 102947, which wraps to 2947.
            const unsigned n = (i * 7919 + batch * 104729) % 100000;
            const std::string name = "l" + std::to_string(n) + "_" + std::to_string(batch);
            define_label(f.obj, name, n);
            expected.push_back(name);
        }
        EXPECT_TRUE(sort_labels_ahead(f.obj));
        EXPECT_FALSE(sort_labels_ahead(f.obj)); // nothing new worth sorting
        // The index is 0 in the first round, then 997, 1994 and 2991, so the later rounds remove
        // names from batches that earlier rounds already sorted.
        const std::string forgotten = expected[batch * 997 % expected.size()];
        forget_label(f.obj, forgotten);
        std::erase(expected, forgotten);
    }
    define_label(f.obj, "after", 1);
    expected.push_back("after");
    sort_labels(f.obj);
    std::sort(expected.begin(), expected.end());
    // The list itself, not a sorted copy of it.
    std::vector<std::string> listed;
    for (const symbol_id id : segment_of(f.obj, segment_id::text).label_table.at(0))
        listed.push_back(f.obj.symbols.name(id));
    EXPECT_EQ(listed, expected);

    forget_label(f.obj, expected[10]);
    expected.erase(expected.begin() + 10);
    listed.clear();
    // Filling the gap can break the order of the raw list, so this check reads through
    // labels_in_order, which has to give name order again.
    for (const listed_label& label : labels_in_order(f.obj, segment_of(f.obj, segment_id::text)))
        listed.push_back(*label.name);
    EXPECT_EQ(listed, expected);
}

// Forgetting many labels at once keeps the order of what is left: the part already put
// in name order stays sorted and counted as such, each label knows its new place, and a
// label given twice or never defined is passed over.
TEST(Labels, ForgettingAtOnceKeepsTheSortedPart)
{
    object_fixture f;
    open_scope(f.obj);
    std::vector<std::string> names;
    for (unsigned i = 0; i < 3000; ++i)
        names.push_back("l" + std::to_string((i * 7919) % 10007));
    for (const std::string& name : names)
        define_label(f.obj, name, 1);
    EXPECT_TRUE(sort_labels_ahead(f.obj));
    define_label(f.obj, "zz_late", 2);
    define_label(f.obj, "aa_late", 3);
    std::vector<std::string> forgotten{names[0], names[5], "aa_late", names[5], "never_defined"};
    for (std::size_t i = 100; i < 3000; i += 3)
        forgotten.push_back(names[i]);
    std::vector<symbol_id> ids;
    for (const std::string& name : forgotten)
        ids.push_back(f.obj.symbols.intern(name));
    forget_labels(f.obj, ids);

    const segment& seg = segment_of(f.obj, segment_id::text);
    const std::vector<symbol_id>& listed = seg.label_table.at(0);
    std::vector<std::string> kept;
    for (const symbol_id id : listed)
        kept.push_back(f.obj.symbols.name(id));
    ASSERT_EQ(kept.back(), "zz_late");
    EXPECT_EQ(seg.sorted_outer_labels, kept.size() - 1);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end() - 1));
    for (std::size_t slot = 0; slot < listed.size(); ++slot)
        EXPECT_EQ(f.obj.symbols[listed[slot]].slot, slot);
    EXPECT_FALSE(find_label(f.obj, names[5]).found);
    EXPECT_FALSE(find_label(f.obj, "aa_late").found);
    EXPECT_TRUE(find_label(f.obj, names[1]).found);
    EXPECT_EQ(f.obj.symbols.defined_count, kept.size());
}

TEST(Labels, SurplusCloseNeverWraps)
{
    object_fixture f;
    open_scope(f.obj);
    f.reference('!', "late", 0, 2);
    close_scope(f.obj); // a surplus ".)" ends the file's own scope
    EXPECT_EQ(f.obj.scope_level, 0u);
    define_label(f.obj, "late", 0x99); // outside every scope: key 0, not key 2^32-1
    EXPECT_EQ(key_of(f.obj, "late"), 0u);
    f.reference('<', "late", 1);
    close_scope(f.obj); // the end of that file: reported, resolves, stays at 0
    EXPECT_EQ(f.obj.scope_level, 0u);
    EXPECT_EQ(f.take_messages(), "Error: More scopes closed than opened\n");
    // Closing at level 0 tries references of any level, so the one recorded at level 1 and the one
    // at level 0 both resolve to key 0.
    EXPECT_EQ(current_segment(f.obj).fixups.size(), 2u);
    EXPECT_TRUE(find_label(f.obj, "late").found);
}

TEST(Object, StartPassKeepsOnlyJumpMarksAndLink)
{
    object_fixture f;
    set_link(f.obj, link_kind::page, 3);
    open_scope(f.obj);
    select_segment(f.obj, segment_id::data);
    define_label_here(f.obj, "x");
    // Stays unresolved in DATA. If the index kept it over the restart, defining "y" later would
    // produce a fixup there.
    f.reference('!', "y", 0, 2);
    segment_of(f.obj, segment_id::data).jump_marks.insert(0x10);
    start_pass(f.obj);
    EXPECT_EQ(f.obj.scope_level, 0u);
    EXPECT_EQ(f.obj.current_segment, segment_id::text);
    EXPECT_EQ(f.obj.link, link_kind::page);
    EXPECT_EQ(f.obj.link_value, 3u);
    EXPECT_FALSE(find_label(f.obj, "x").found);
    const segment& data = segment_of(f.obj, segment_id::data);
    EXPECT_TRUE(data.label_table.empty());
    EXPECT_TRUE(data.externals.empty());
    EXPECT_TRUE(data.content.runs.empty());
    EXPECT_EQ(data.position, 0u);
    EXPECT_EQ(data.jump_marks, (std::set<std::uint32_t>{0x10}));
    // Nothing of the old pass's references survives in the resolution index either.
    open_scope(f.obj);
    define_label(f.obj, "y", 1);
    close_scope(f.obj);
    EXPECT_TRUE(data.fixups.empty());
}

} // namespace
} // namespace kestrel
