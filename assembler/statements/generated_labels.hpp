// Defining anonymous "+"/"-" labels, and withdrawing every generated name at the end
// of an input file.
#pragma once

#include "assembler/context/generated_names.hpp"

namespace kestrel {

struct object;

// A statement beginning with `level` "+" (forward) or "-" (backward) characters.
void define_forward_label(object& obj, unsigned level);
void define_backward_label(object& obj, unsigned level);

// Forgets every generated name that the file generated or defined.
void end_of_input_file(object& obj);

} // namespace kestrel
