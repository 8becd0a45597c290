/*
 * Goes through the unresolved references segment by segment and warns about a name at the first
 * one that qualifies, remembering symbol numbers so that later references stay silent.
 */
#include "assembler/object/undefined_names.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/jump_correction.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/source_location.hpp"

#include <unordered_set>

namespace kestrel {

void warn_undefined_names(object& obj)
{
    if (!warning_enabled(obj.ctx.settings, "undefined"))
        return;
    std::unordered_set<symbol_id> reported;
    for (const segment_id id : member_order) {
        segment& seg = segment_of(obj, id);
        for (const external& ref : seg.externals) {
            const std::string& name = obj.symbols.name(ref.name);
            // Generated names (with "$") are no names of the source.
            if (ref.resolved || is_relative(ref.type) || name.find('$') != std::string::npos)
                continue;
            // Marked only after the filters above, so a skipped branch doesn't use up the name's
            // one warning.
            if (!reported.insert(ref.name).second)
                continue;
            // Must still be alive during the report below, which takes its line from it.
            const reference_place place(obj, seg, ref.address);
            report_warning(obj.ctx.diag, "Warning: '%s' is not defined here: it is left for the linker\n", name.c_str());
        }
    }
}

} // namespace kestrel
