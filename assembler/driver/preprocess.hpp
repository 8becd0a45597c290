// The round trip of one source through the external C preprocessor.
#pragma once

#include <cstdio>

namespace kestrel {

struct assembler_context;
struct object;

// Runs `input` through the preprocessor and appends the result, transformed back, to `destination`.
void preprocess_source(assembler_context& ctx, std::FILE* input, std::FILE* destination);

// Preprocesses `input` into a temporary file and reads that file into the object.
void assemble_source(std::FILE* input, object& obj);

} // namespace kestrel
