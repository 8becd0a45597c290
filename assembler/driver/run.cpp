#include "assembler/driver/run.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/command_line.hpp"
#include "assembler/driver/dependency_file.hpp"
#include "assembler/driver/feature_options.hpp"
#include "assembler/driver/input_files.hpp"
#include "assembler/driver/inputs_in_turn.hpp"
#include "assembler/driver/preprocess.hpp"
#include "assembler/driver/preprocessor_jobs.hpp"
#include "assembler/driver/preprocessor_process.hpp"
#include "assembler/driver/program_texts.hpp"
#include "assembler/driver/side_files.hpp"
#include "assembler/formats/ips_writer.hpp"
#include "assembler/formats/o65_writer.hpp"
#include "assembler/formats/raw_writer.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/references.hpp"
#include "assembler/object/symbol_dump.hpp"
#include "assembler/object/undefined_names.hpp"
#include "assembler/statements/typo_warnings.hpp"
#include "common/exit_status.hpp"
#include "common/whole_output.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kestrel {

namespace {

// Hands every input that can be opened to `process`, the run knowing its name (for the
// preprocessor's arguments, the places in messages and the dependency list), and then
// gathers the headers the preprocessor read for it.
template <typename Process>
void for_each_source(assembler_context& ctx, input_files& inputs, Process&& process)
{
    for_each_input(inputs, [&](const source_input& input) {
        ctx.sources.input_name = input.name;
        process(input);
        collect_dependencies(ctx);
    });
}

void write_object(const object& obj, std::FILE* out)
{
    switch (obj.ctx.settings.format) {
    case output_format::ips: write_ips(obj, out); break;
    case output_format::o65: write_o65(obj, out); break;
    case output_format::raw: write_raw(obj, out); break;
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool leak_checked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool leak_checked = true;
#else
constexpr bool leak_checked = false;
#endif
#else
constexpr bool leak_checked = false;
#endif

// The finished object is left to the end of the process: freeing its many small pieces
// just before the process exits would only cost time. Under the sanitizers it is freed,
// so that their leak check stays meaningful.
void leave_to_exit(std::unique_ptr<object>& obj)
{
    if (!leak_checked)
        static_cast<void>(obj.release());
}

// The help or version text, on standard output whatever -o chose.
int print_text(assembler_context& ctx, command_line& cl, parse_outcome outcome, const char* program_name)
{
    if (!print_to_standard_output(cl.output, outcome == parse_outcome::help ? print_help : print_version,
                                  program_name, ctx.diag))
        return STATUS_FAILED;
    return finished_status(ctx.diag);
}

int preprocess_inputs(assembler_context& ctx, command_line& cl)
{
    std::FILE* destination = output_stream(cl.output);
    input_files inputs(ctx, cl.inputs);
    for_each_source(ctx, inputs, [&](const source_input& input) { preprocess_source(ctx, input, destination); });
    const std::string output_name = cl.output.name;
    finish_output(cl.output, ctx.diag);
    write_side_files(ctx, output_name, nullptr);
    return finished_status(ctx.diag);
}

// Assembles every input once per pass; false when even the second pass left branches to fix.
bool assemble_passes(assembler_context& ctx, const command_line& cl, object& obj)
{
    input_files inputs(ctx, cl.inputs);
    const std::size_t jobs = preprocessor_job_count();
    for (;;) {
        start_pass(obj);
        if (preprocess_ahead(ctx, inputs.names.size(), jobs))
            assemble_inputs(inputs, obj, jobs);
        else if (ctx.settings.features.make_deps_name.empty())
            assemble_inputs_in_turn(inputs, obj);
        else
            // The dependency list is gathered from each preprocessor as soon as it has ended.
            for_each_source(ctx, inputs, [&](const source_input& input) { assemble_source(input, obj); });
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

} // namespace

int run_kestrel(int argc, char** argv, std::FILE* messages)
{
    assembler_context ctx;
    ctx.diag.stream = messages;
    command_line cl;
    const parse_outcome outcome = parse_command_line(argc, argv, ctx, cl);
    switch (outcome) {
    case parse_outcome::assemble: break;
    case parse_outcome::help:
    case parse_outcome::version: return print_text(ctx, cl, outcome, argv[0]);
    case parse_outcome::failed: discard_output(cl.output); return STATUS_FAILED;
    case parse_outcome::failed_at_once: abandon_output(cl.output); return STATUS_FAILED;
    }
    if (!check_feature_outputs(ctx, cl.output)) {
        discard_output(cl.output);
        return STATUS_FAILED;
    }
    if (!output_usable(cl.output, ctx.diag))
        return STATUS_FAILED;
    start_features(ctx);
    if (ctx.settings.preprocess_only)
        return preprocess_inputs(ctx, cl);

    std::unique_ptr<object> made = std::make_unique<object>(ctx);
    object& obj = *made;
    if (!assemble_passes(ctx, cl, obj)) {
        discard_output(cl.output);
        return STATUS_FAILED;
    }
    warn_undefined_names(obj);
    warn_misspelt_instructions(obj);
    if (ctx.settings.format == output_format::o65)
        expect_output_size(cl.output, most_o65_bytes(obj));
    std::FILE* out = output_stream(cl.output);
    write_object(obj, out);
    std::fflush(out); // on a terminal the output comes before the listing
    if (!ctx.settings.features.quiet)
        dump_symbols(obj);
    const std::string output_name = cl.output.name;
    finish_output(cl.output, ctx.diag);
    write_side_files(ctx, output_name, &obj);
    leave_to_exit(made);
    return finished_status(ctx.diag);
}

} // namespace kestrel
