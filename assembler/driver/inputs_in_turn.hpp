// The inputs of one pass with one preprocessor job at a time.
//
// Every input's preprocessor starts at once and is fed the input as it is read. The
// preprocessor of a small input ends with all of its text waiting in the pipe: such texts
// are queued, a few at a time, and assembled together, in order, while the preprocessor
// of the next input runs, so that the assembler wakes once an input and works in longer
// stretches. A long text is assembled as it comes, after the texts queued before it.
// Whatever opening an input and starting its preprocessor report is held until its turn,
// so that all messages come in the order of a run that finished each input before it
// started the next.
#pragma once

namespace kestrel {

struct input_files;
struct object;

// Assembles every input of `inputs` that can be opened into `obj`, in order.
void assemble_inputs_in_turn(input_files& inputs, object& obj);

} // namespace kestrel
