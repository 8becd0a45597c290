// Reads preprocessed text, drops marker lines and cuts lines into statements.
#pragma once

#include <cstdio>
#include <string_view>

namespace kestrel {

struct object;
struct piece_reader;

void read_source(std::FILE* stream, object& obj);
// The same for the preprocessor's own output, which still hides "#" as the escape byte:
// every piece is turned back before it is looked at. A null stream reads as empty.
void read_preprocessed(std::FILE* stream, object& obj);
// The same, from a reader of the pipe of a running preprocessor.
void read_preprocessed_pieces(piece_reader& reader, object& obj);
void split_statements(std::string_view line, object& obj);

} // namespace kestrel
