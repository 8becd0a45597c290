#include "assembler/driver/run.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/command_line.hpp"
#include "assembler/driver/dependency_file.hpp"
#include "assembler/driver/feature_options.hpp"
#include "assembler/driver/preprocess.hpp"
#include "assembler/driver/side_files.hpp"
#include "assembler/formats/ips_writer.hpp"
#include "assembler/formats/o65_writer.hpp"
#include "assembler/formats/raw_writer.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/references.hpp"
#include "assembler/object/symbol_dump.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace kestrel {

namespace {

constexpr int FAILURE_STATUS = -1;

bool is_standard_input(const std::string& name)
{
    return name.empty() || name == "-";
}

// Opens every input in order and hands it to `process`; a file that cannot be opened is
// reported and skipped.
template <typename Process>
void for_each_input(assembler_context& ctx, const std::vector<std::string>& inputs, Process&& process)
{
    for (const std::string& name : inputs) {
        ctx.sources.input_name = name;
        if (is_standard_input(name)) {
            if (ctx.settings.fix_jumps)
                report_error(ctx.diag, "Error: --jumps can't be used with stdin-input!\n");
            process(stdin);
            continue;
        }
        std::FILE* input = std::fopen(name.c_str(), "rt");
        if (!input) {
            report_system_error(ctx.diag, severity::error, name.c_str());
            continue;
        }
        process(input);
        std::fclose(input);
    }
}

void write_object(const object& obj, std::FILE* out)
{
    switch (obj.ctx.settings.format) {
    case output_format::ips: write_ips(obj, out); break;
    case output_format::o65: write_o65(obj, out); break;
    case output_format::raw: write_raw(obj, out); break;
    }
}

// Closes the output file; a write that failed on the way is reported as an error.
void close_output(assembler_context& ctx, output_target& output)
{
    if (!output.file) {
        std::fflush(stdout);
        return;
    }
    const bool failed = std::ferror(output.file) != 0;
    if (std::fclose(output.file) != 0 || failed)
        report_system_error(ctx.diag, severity::error, output.opened_name.c_str());
    output.file = nullptr;
}

int fail_and_remove_output(output_target& output)
{
    if (output.file) {
        std::fclose(output.file);
        output.file = nullptr;
        std::remove(output.opened_name.c_str());
    }
    return FAILURE_STATUS;
}

int finished_status(const assembler_context& ctx)
{
    return ctx.diag.error_count > 0 ? 1 : 0;
}

int preprocess_inputs(assembler_context& ctx, command_line& cl)
{
    std::FILE* destination = cl.output.file ? cl.output.file : stdout;
    for_each_input(ctx, cl.inputs, [&](std::FILE* input) {
        preprocess_source(ctx, input, destination);
        collect_dependencies(ctx);
    });
    close_output(ctx, cl.output);
    write_side_files(ctx, cl.output, nullptr);
    return finished_status(ctx);
}

// Assembles every input once per pass; false when even the second pass left branches to fix.
bool assemble_passes(assembler_context& ctx, const command_line& cl, object& obj)
{
    for (;;) {
        start_pass(obj);
        for_each_input(ctx, cl.inputs, [&](std::FILE* input) {
            assemble_source(input, obj);
            collect_dependencies(ctx);
        });
        finish_pass(obj);
        if (!needs_another_pass(obj))
            return true;
        if (ctx.settings.second_pass) {
            report_error(ctx.diag, "Error: Three-pass jump fixing not supported, sorry\n");
            return false;
        }
        ctx.settings.second_pass = true;
    }
}

int run(int argc, char** argv)
{
    assembler_context ctx;
    command_line cl;
    switch (parse_command_line(argc, argv, ctx, cl)) {
    case parse_outcome::assemble: break;
    case parse_outcome::finished: close_output(ctx, cl.output); return 0;
    case parse_outcome::failed: return fail_and_remove_output(cl.output);
    case parse_outcome::failed_at_once:
        if (cl.output.file)
            std::fclose(cl.output.file);
        return FAILURE_STATUS;
    }
    if (!check_feature_outputs(ctx, cl.output))
        return fail_and_remove_output(cl.output);
    start_features(ctx);
    if (ctx.settings.preprocess_only)
        return preprocess_inputs(ctx, cl);

    object obj(ctx);
    if (!assemble_passes(ctx, cl, obj))
        return fail_and_remove_output(cl.output);
    write_object(obj, cl.output.file ? cl.output.file : stdout);
    std::fflush(stdout);
    dump_symbols(obj);
    close_output(ctx, cl.output);
    write_side_files(ctx, cl.output, &obj);
    return finished_status(ctx);
}

} // namespace

int run_kestrel(int argc, char** argv)
{
    // Without an invocation name the messages that quote it still get one.
    char fallback_name[] = "kestrel";
    char* fallback_argv[] = {fallback_name, nullptr};
    if (argc < 1 || !argv || !argv[0])
        return run(1, fallback_argv);
    return run(argc, argv);
}

} // namespace kestrel
