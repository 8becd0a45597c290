/*
 * Queues label expressions on the segment that emits them and turns them into fixups through one
 * callback held by the object. close_scope runs the settling step before it discards the closing
 * scope's labels, so the callback can still find them. Whatever stays open waits for an outer
 * close or the final report.
 */
#include "assembler/object/expression_references.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/source_location.hpp"

#include <algorithm>

namespace kestrel {

void add_expression_reference(object& obj, ref_type type, boost::shared_ptr<const void> tree, std::string text,
                              expression_settler settler)
{
    // The object keeps one settler: the latest call's serves every pending reference.
    obj.settle_expression = settler;
    segment& seg = current_segment(obj);
    seg.expression_refs.push_back({seg.position, type, obj.scope_level, std::move(tree), std::move(text)});
}

void settle_expression_references(object& obj, std::uint32_t closing_level)
{
    if (!obj.settle_expression)
        return;
    for (segment& seg : obj.segments) {
        if (seg.expression_refs.empty())
            continue;
        const auto done = [&](const expression_reference& ref) {
            // Closing level 2 tries entries of levels 2 and 3 but keeps those of level 1.
            if (ref.level < closing_level)
                return false; // its scope is still open
            const reference_place place(obj, seg, ref.address);
            const settled_value settled = obj.settle_expression(obj, ref);
            if (settled.result == settle_result::settled)
                seg.fixups.push_back({ref.address, 0, settled.value, ref.type, settled.base, false});
            // A refused entry leaves the list without a fixup; only an open one is retried.
            return settled.result != settle_result::open;
        };
        std::erase_if(seg.expression_refs, done);
    }
}

void report_open_expressions(object& obj)
{
    for (segment& seg : obj.segments) {
        for (const expression_reference& ref : seg.expression_refs) {
            const reference_place place(obj, seg, ref.address);
            report_error(obj.ctx.diag,
                         "Error: '%s' is still open at the end: no output format carries a difference or "
                         "arithmetic on names that are not defined\n",
                         ref.text.c_str());
        }
        seg.expression_refs.clear();
    }
}

} // namespace kestrel
