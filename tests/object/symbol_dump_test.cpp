/*
 * Builds small passes on an object_fixture and compares the symbol listing with its exact text.
 * Scopes, labels and references come first, finish_pass then ends the pass, and dump_symbols
 * writes to the same message stream as the errors. Messages of the pass must be taken before the
 * dump, or they would stand in front of the listing.
 */
#include "assembler/object/symbol_dump.hpp"

#include "object_fixture.hpp"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using testing::object_fixture;

TEST(SymbolDump, NothingToListPrintsNothing)
{
    object_fixture f;
    open_scope(f.obj);
    open_scope(f.obj);
    define_label(f.obj, "gone", 1);
    close_scope(f.obj); // leaves empty key entries behind
    close_scope(f.obj);
    finish_pass(f.obj);
    dump_symbols(f.obj);
    EXPECT_EQ(f.take_messages(), "");
}

TEST(SymbolDump, LabelsBySegmentKeyAndNameThenExterns)
{
    object_fixture f;
    open_scope(f.obj); // a file that leaves two scopes open
    // BSS gets its label before TEXT does, yet TEXT is expected first: the listing does not follow
    // the order of definition.
    select_segment(f.obj, segment_id::bss);
    define_label(f.obj, "buffer", 0x0200);
    select_segment(f.obj, segment_id::text);
    set_position(f.obj, 0x8000);
    define_label_here(f.obj, "main");
    define_label(f.obj, "big", 0x123456);
    open_scope(f.obj);
    define_label(f.obj, "local", 0x10);
    open_scope(f.obj);
    define_label(f.obj, "deep", 0x20);
    open_scope(f.obj);
    // This label and alpha belong to the scope closed below, so neither may appear in the listing.
    define_label(f.obj, "deepest", 0x30);
    define_label(f.obj, "alpha", 0x5);
    set_position(f.obj, 0x12);
    // A reference moves the position on by its size, the last argument: 0x12 + 3 puts the next one
    // at 0x15.
    f.reference('@', "far_away", 3, 3);
    f.reference(REF_SHORT_RELATIVE, "branch_target", 0, 1);
    select_segment(f.obj, segment_id::data);
    f.reference('!', "minus", -2, 2);
    close_scope(f.obj); // the end of the file closes only the innermost scope
    finish_pass(f.obj);
    EXPECT_EQ(f.take_messages(), "Error: Unresolved short relative 'branch_target'\n");
    const unsigned errors = f.ctx.diag.error_count;

    dump_symbols(f.obj);
    // The literal is split after \x01 because the b of branch_target is a hex digit and would be
    // read as part of the escape.
    EXPECT_EQ(f.take_messages(), "Labels in the TEXT segment:\n"
                                 " 123456 big\n"
                                 " 8000 main\n"
                                 " 0010 +local\n"
                                 " 0020 ++deep\n"
                                 "Labels in the  BSS segment:\n"
                                 " 0200 buffer\n"
                                 "Externs in the TEXT segment:\n"
                                 " 0012 @far_away+3\n"
                                 " 0015 \x01"
                                 "branch_target\n"
                                 "Externs in the DATA segment:\n"
                                 " 0000 !minus-2\n");
    EXPECT_EQ(f.ctx.diag.error_count, errors); // the listing is information, not an error
}

} // namespace
} // namespace kestrel
