#include "object_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace kestrel {
namespace {

using testing::object_fixture;

const segment& text(const object_fixture& f) { return segment_of(f.obj, segment_id::text); }

std::vector<std::uint32_t> fixup_addresses(const segment& seg)
{
    std::vector<std::uint32_t> out;
    for (const fixup& ref : seg.fixups)
        out.push_back(ref.address);
    return out;
}

TEST(Resolution, ReferenceBecomesFixupOnlyAtScopeClose)
{
    object_fixture f;
    open_scope(f.obj);
    define_label_here(f.obj, "back");
    // Recorded at position 0, before its two placeholder bytes are emitted, so the fixup's address
    // is 0 and not 2.
    f.reference('!', "back", 2, 2);
    EXPECT_TRUE(text(f).fixups.empty());
    close_scope(f.obj);
    ASSERT_EQ(text(f).fixups.size(), 1u);
    const fixup& ref = text(f).fixups[0];
    EXPECT_EQ(ref.address, 0u);
    EXPECT_EQ(ref.type, '!');
    EXPECT_EQ(ref.addend, 2);
    EXPECT_EQ(ref.target, segment_id::text);
    // The close flags the external in place; resolved entries leave the list in finish_pass.
    EXPECT_TRUE(text(f).externals[0].resolved);
}

TEST(Resolution, LaterFileResolvesAtItsEndInReferencingSegment)
{
    object_fixture f;
    open_scope(f.obj); // first file
    select_segment(f.obj, segment_id::data);
    f.reference('@', "later", 0, 3);
    close_scope(f.obj);
    EXPECT_TRUE(segment_of(f.obj, segment_id::data).fixups.empty());
    // The second file is at level 1 too, the level the reference was recorded at, so its close can
    // resolve it.
    open_scope(f.obj); // second file
    select_segment(f.obj, segment_id::zero);
    set_position(f.obj, 0x40);
    define_label_here(f.obj, "later");
    EXPECT_TRUE(segment_of(f.obj, segment_id::data).fixups.empty());
    close_scope(f.obj);
    const segment& data = segment_of(f.obj, segment_id::data);
    // The fixup belongs to DATA, where the bytes to patch are; its target is ZERO, where the label
    // is.
    ASSERT_EQ(data.fixups.size(), 1u);
    EXPECT_EQ(data.fixups[0].target, segment_id::zero);
    EXPECT_EQ(data.fixups[0].value, 0x40u);
    EXPECT_TRUE(f.unused_labels(segment_id::zero).empty());
}

TEST(Resolution, OnlyLevelNumbersAreCompared)
{
    object_fixture f;
    open_scope(f.obj);
    open_scope(f.obj);
    f.reference('<', "sibling");   // waits in the first nested scope
    f.reference('<', "deeper");
    open_scope(f.obj);
    define_label(f.obj, "deeper", 5); // lives only in a scope that closes first
    // Closes level 3. The reference to "deeper" was recorded at level 2, so it is not tried here,
    // and the label under key 2 is then discarded.
    close_scope(f.obj);
    close_scope(f.obj);
    EXPECT_TRUE(text(f).fixups.empty()); // "deeper" was discarded before the outer close
    open_scope(f.obj); // a later sibling at the same depth
    define_label(f.obj, "sibling", 9);
    // Level 2 closes again, and the reference still waiting at address 0 meets "sibling" under key
    // 1.
    close_scope(f.obj);
    ASSERT_EQ(text(f).fixups.size(), 1u);
    EXPECT_EQ(text(f).fixups[0].address, 0u);
    EXPECT_EQ(text(f).fixups[0].value, 9u);
}

TEST(Resolution, FixupsAreInResolutionOrder)
{
    object_fixture f;
    open_scope(f.obj);
    f.reference('!', "global_later", 0, 2); // $0: resolves at the file's end
    open_scope(f.obj);
    f.reference('!', "local", 0, 2); // $2: resolves when the nested scope closes
    define_label(f.obj, "local", 1);
    close_scope(f.obj);
    define_label(f.obj, "global_later", 2);
    f.reference('!', "local", 0, 2); // $4: its label is gone, stays external
    close_scope(f.obj);
    // The nested close resolves $2 first and $0 follows at the file's end, so the list is not in
    // address order.
    EXPECT_EQ(fixup_addresses(text(f)), (std::vector<std::uint32_t>{2, 0}));
    finish_pass(f.obj);
    ASSERT_EQ(text(f).externals.size(), 1u);
    EXPECT_EQ(text(f).externals[0].address, 4u);
}

TEST(Resolution, ReferenceToOtherSegmentTargetsItAndUsesLabel)
{
    object_fixture f;
    f.enable_warning("unused-label");
    open_scope(f.obj);
    open_scope(f.obj);
    select_segment(f.obj, segment_id::data);
    define_label(f.obj, "table", 0x300);
    select_segment(f.obj, segment_id::text);
    f.reference('!', "table", 0, 2);
    close_scope(f.obj);
    // The close resolves references before it looks for unused labels; in the other order "table"
    // would be reported here.
    EXPECT_EQ(f.take_messages(), ""); // used, so no unused warning
    ASSERT_EQ(text(f).fixups.size(), 1u);
    EXPECT_EQ(text(f).fixups[0].target, segment_id::data);
}

TEST(Resolution, DirectlyAppendedExternalsAreResolvedToo)
{
    object_fixture f;
    open_scope(f.obj);
    define_label(f.obj, "x", 4);
    segment_of(f.obj, segment_id::bss).externals.push_back({7, 0, f.obj.symbols.intern("x"), 1, '<'});
    close_scope(f.obj);
    EXPECT_EQ(segment_of(f.obj, segment_id::bss).fixups.size(), 1u);
}

// A direct implementation of the rules, rescanning everything at every close, that the
// object's indexed resolution must agree with.
struct model {
    struct reference {
        std::uint32_t address;
        ref_type type;
        std::string name;
        std::uint32_t level;
    };
    struct resolved {
        std::uint32_t address;
        segment_id target;
        std::uint32_t value;
    };
    struct seg {
        std::map<std::uint32_t, std::map<std::string, std::uint32_t>> labels;
        std::set<std::string> unused;
        std::vector<reference> externals;
        std::vector<resolved> fixups;
    };
    // Indexed by slot; member_order turns a slot into a segment_id. Slot 0 has to be the segment a
    // fresh object selects, as current starts there.
    std::array<seg, 4> segs;
    std::uint32_t level = 0;
    std::size_t current = 0;
    std::string messages;

    bool defined(const std::string& name) const
    {
        for (const seg& s : segs)
            for (const auto& [key, names] : s.labels)
                if (names.count(name))
                    return true;
        return false;
    }

    void define(std::string name, std::uint32_t value)
    {
        // Signed, so the key can go below zero before it is clamped: "&&a" at level 2 gives 1 - 2
        // = -1 and ends at 0, as does a plain name at level 0.
        std::int64_t key = static_cast<std::int64_t>(level) - 1;
        if (!name.empty() && name[0] == '+') {
            key = 0;
            name.erase(0, 1);
        }
        while (!name.empty() && name[0] == '&') {
            --key;
            name.erase(0, 1);
        }
        if (key < 0)
            key = 0;
        if (defined(name)) {
            messages += "Error: Label '" + name + "' already defined\n";
            return;
        }
        segs[current].unused.insert(name);
        segs[current].labels[static_cast<std::uint32_t>(key)][name] = value;
    }

    void close()
    {
        const std::uint32_t closing = level;
        if (closing == 0)
            messages += "Error: More scopes closed than opened\n";
        // The highest key to search. Closing level 3 starts at key 2; a surplus close at level 0
        // still searches key 0.
        const std::int64_t top_key = closing == 0 ? 0 : std::int64_t{closing} - 1;
        for (seg& s : segs) {
            std::vector<reference> left;
            for (const reference& ref : s.externals) {
                if (ref.level < closing || !try_resolve(s, ref, top_key))
                    left.push_back(ref);
            }
            s.externals = left;
        }
        // Key 0 is left out: closing level 1, or a surplus close, discards no labels.
        if (closing > 1) {
            for (seg& s : segs) {
                // operator[] creates the key where a segment lacks it. The comparison needs this,
                // because the object also leaves an empty entry in each segment.
                for (const auto& [name, value] : s.labels[closing - 1])
                    if (s.unused.erase(name))
                        messages += "Warning: Unused label '" + name + "'\n";
                s.labels[closing - 1].clear();
            }
        }
        if (closing > 0)
            --level;
    }

    bool try_resolve(seg& from, const reference& ref, std::int64_t top_key)
    {
        // The innermost key goes first. The counter must be signed for the loop to end after key
        // 0.
        for (std::int64_t key = top_key; key >= 0; --key) {
            for (std::size_t slot = 0; slot < segs.size(); ++slot) {
                auto names = segs[slot].labels.find(static_cast<std::uint32_t>(key));
                if (names == segs[slot].labels.end() || !names->second.count(ref.name))
                    continue;
                segs[slot].unused.erase(ref.name);
                from.fixups.push_back({ref.address, member_order[slot], names->second.at(ref.name)});
                return true;
            }
        }
        return false;
    }

    // Leaves the unused marks alone, as forget_label does, and keeps a key's entry even if it ends
    // up empty.
    void forget(const std::string& name)
    {
        for (seg& s : segs)
            for (auto& [key, names] : s.labels)
                names.erase(name);
    }
};

// Runs one random program on the object and on the model side by side; the reference
// lists are compacted at any close that finds them holding `least_compacted` entries,
// at least half of them resolved.
void run_random_program(std::uint32_t seed, std::size_t least_compacted)
{
    std::mt19937 random(seed);
    auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    static const char* const names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    static const char* const prefixes[] = {"", "", "", "", "+", "&", "&&"};
    static const ref_type types[] = {'!', '<', '>', '@', '^'};

    object_fixture f;
    f.obj.least_compacted = least_compacted;
    f.enable_warning("unused-label");
    model m;
    std::ostringstream trace;
    for (int step = 0; step < 300; ++step) {
        const std::uint32_t choice = pick(100);
        if (choice < 12 && m.level < 6) {
            open_scope(f.obj);
            ++m.level;
            trace << "open ";
        } else if (choice < 24 && (m.level > 1 || pick(20) == 0)) {
            close_scope(f.obj);
            m.close();
            trace << "close ";
        } else if (choice < 50) {
            const std::string name = std::string(prefixes[pick(7)]) + names[pick(8)];
            define_label_here(f.obj, name);
            m.define(name, current_position(f.obj));
            trace << "def:" << name << ' ';
        } else if (choice < 85) {
            const std::string name = names[pick(8)];
            const std::uint32_t address = current_position(f.obj);
            f.reference(types[pick(5)], name);
            m.segs[m.current].externals.push_back({address, '!', name, m.level});
            trace << "ref:" << name << ' ';
        } else if (choice < 90) {
            const std::string name = names[pick(8)];
            forget_label(f.obj, name);
            m.forget(name);
            trace << "forget:" << name << ' ';
        } else {
            m.current = pick(4);
            select_segment(f.obj, member_order[m.current]);
            trace << "seg:" << m.current << ' ';
        }
    }
    while (m.level > 0) {
        close_scope(f.obj);
        m.close();
    }
    finish_pass(f.obj);

    SCOPED_TRACE("seed " + std::to_string(seed) + ", compacted from " + std::to_string(least_compacted) + ": " +
                 trace.str());
    EXPECT_EQ(f.take_messages(), m.messages);
    for (std::size_t slot = 0; slot < 4; ++slot) {
        const segment& seg = f.obj.segments[slot];
        const model::seg& expected = m.segs[slot];
        ASSERT_EQ(seg.fixups.size(), expected.fixups.size()) << "segment " << slot;
        for (std::size_t i = 0; i < seg.fixups.size(); ++i) {
            EXPECT_EQ(seg.fixups[i].address, expected.fixups[i].address);
            EXPECT_EQ(seg.fixups[i].target, expected.fixups[i].target);
            EXPECT_EQ(seg.fixups[i].value, expected.fixups[i].value);
        }
        ASSERT_EQ(seg.externals.size(), expected.externals.size()) << "segment " << slot;
        for (std::size_t i = 0; i < seg.externals.size(); ++i)
            EXPECT_EQ(seg.externals[i].address, expected.externals[i].address);
        // A mark left behind by forget_label on a name that is not defined here now
        // can never be seen, so only the marks of the segment's live labels are compared.
        std::set<std::string> live_unused;
        for (const std::string& name : expected.unused)
            for (const auto& [key, labels] : expected.labels)
                if (labels.count(name))
                    live_unused.insert(name);
        std::set<std::string> unused;
        for (const std::string& name : f.unused_labels(member_order[slot]))
            if (find_label(f.obj, name).found && find_label(f.obj, name).segment == member_order[slot])
                unused.insert(name);
        EXPECT_EQ(unused, live_unused);
        EXPECT_EQ(f.label_table(member_order[slot]), expected.labels);
    }
}

// Compacting the lists in the middle of a pass changes nothing a close resolves, nor
// the order of the fixups: the random programs run as they come and with compaction at
// nearly every close.
TEST(Resolution, AgreesWithRescanningEveryCloseOnRandomPrograms)
{
    const std::size_t as_built = object_fixture{}.obj.least_compacted;
    for (const std::size_t least_compacted : {as_built, std::size_t{2}}) {
        for (std::uint32_t seed = 1; seed <= 400; ++seed) {
            run_random_program(seed, least_compacted);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

} // namespace
} // namespace kestrel
