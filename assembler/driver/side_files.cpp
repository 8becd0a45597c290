#include "assembler/driver/side_files.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/command_line.hpp"
#include "assembler/driver/dependency_file.hpp"
#include "assembler/formats/debug_symbols_writer.hpp"
#include "assembler/formats/listing_writer.hpp"

#include <cstdio>
#include <string>

namespace kestrel {

namespace {

void write_text_file(assembler_context& ctx, const std::string& name, const std::string& text)
{
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (!file) {
        report_system_error(ctx.diag, severity::error, name.c_str());
        return;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        report_system_error(ctx.diag, severity::error, name.c_str());
        std::remove(name.c_str());
    }
}

} // namespace

void start_features(assembler_context& ctx)
{
    const feature_settings& features = ctx.settings.features;
    ctx.sources.active = features.locations || !features.listing_name.empty();
    ctx.sources.keep_texts = !features.listing_name.empty();
}

void write_side_files(assembler_context& ctx, const output_target& output, const object* obj)
{
    const feature_settings& features = ctx.settings.features;
    if (!features.make_deps_name.empty())
        write_text_file(ctx, features.make_deps_name, dependency_file_text(ctx, output.opened_name));
    if (!obj)
        return;
    if (!features.listing_name.empty())
        write_text_file(ctx, features.listing_name, listing_text(*obj));
    if (!features.debug_symbols_name.empty())
        write_text_file(ctx, features.debug_symbols_name, debug_symbols_text(*obj));
}

} // namespace kestrel
