// -W undefined: the names still undefined at the end of the run, each once, at the place
// of its first reference, so that a misspelt name is found before the linker.
#pragma once

namespace kestrel {

struct object;

// After the last pass. Branches to undefined names are errors already and are left out.
void warn_undefined_names(object& obj);

} // namespace kestrel
