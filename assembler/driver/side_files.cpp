#include "assembler/driver/side_files.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/dependency_file.hpp"
#include "assembler/formats/debug_symbols_writer.hpp"
#include "assembler/formats/listing_writer.hpp"
#include "assembler/object/spooled_records.hpp"
#include "common/whole_output.hpp"

namespace kestrel {

void start_features(assembler_context& ctx)
{
    const feature_settings& features = ctx.settings.features;
    // A listing needs places as much as --locations does, so either one activates the tracking;
    // keep_places follows --locations alone.
    ctx.sources.active = features.locations || !features.listing_name.empty();
    ctx.sources.keep_places = features.locations;
    ctx.sources.listing.wanted = !features.listing_name.empty();
}

void write_side_files(assembler_context& ctx, const std::string& output_name, const object* obj)
{
    const feature_settings& features = ctx.settings.features;
    if (!features.make_deps_name.empty())
        write_named_output(features.make_deps_name, dependency_file_text(ctx, output_name), ctx.diag);
    if (!obj)
        return;
    // A listing whose records were lost is not written at all, so no file of its name is
    // touched. A listing is read by people, and nothing is built from it: its writing to
    // disk is left to the system.
    if (!features.listing_name.empty() && finish_spool(ctx.sources.listing, ctx.diag))
        write_named_output(features.listing_name, [obj](std::FILE* out) { return write_listing(*obj, out); },
                           ctx.diag, most_listing_bytes(*obj), writeback::lazy);
    if (!features.debug_symbols_name.empty())
        write_named_output(features.debug_symbols_name, debug_symbols_text(*obj), ctx.diag);
}

} // namespace kestrel
