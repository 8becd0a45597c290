// Reading preprocessed text while following the original files and lines: used instead
// of the plain reading loop when --locations or --listing asks for places.
#pragma once

#include "assembler/driver/line_pieces.hpp"

namespace kestrel {

struct object;

// Does what the plain loop does (a scope around the source, TEXT first, marker lines
// skipped, statements assembled), and also keeps the current file and line from the
// markers and records every statement's bytes. With --locations, messages reported
// meanwhile name the line. `turn_back`: the text still hides "#" as the escape byte.
void read_tracked_pieces(piece_reader& reader, object& obj, bool turn_back);

} // namespace kestrel
