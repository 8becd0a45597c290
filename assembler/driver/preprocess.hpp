// The round trip of one source through the external C preprocessor.
#pragma once

#include <cstdio>
#include <string>

namespace kestrel {

struct assembler_context;
struct object;

// An open input and the name it is reported by.
struct source_input {
    std::FILE* stream = nullptr;
    std::string name;
};

// The outbound text of `input` in a rewound temporary file; null when there is none
// (reported).
std::FILE* preprocessor_input(assembler_context& ctx, const source_input& input);

// Makes an anonymous temporary file; null (reported) when none can be made.
std::FILE* temporary_or_report(assembler_context& ctx);

// A preprocessor that failed has said why on standard error; the run still counts it as an
// error. One that was killed said nothing, so that case gets a line of its own, naming
// the input (ctx.sources.input_name).
void check_preprocessor_status(assembler_context& ctx, int status);

// Runs `input` through the preprocessor and appends the result, transformed back, to `destination`.
void preprocess_source(assembler_context& ctx, const source_input& input, std::FILE* destination);

// Runs `input` through the preprocessor and reads the result into the object.
void assemble_source(const source_input& input, object& obj);

} // namespace kestrel
