// Reads preprocessed text, drops marker lines and cuts lines into statements.
#pragma once

#include <cstdio>
#include <string_view>

namespace kestrel {

struct object;

void read_source(std::FILE* stream, object& obj);
void split_statements(std::string_view line, object& obj);

} // namespace kestrel
