// -W mnemonic-label: a label written without a colon whose name is one letter away from
// an instruction ("wia" for "wai") and that nothing references is most likely a
// misspelt instruction.
#pragma once

#include <string_view>

namespace kestrel {

struct object;

// The instruction `name` is one letter away from (one letter changed, added, left out,
// or two neighbours swapped), the first in the table's order; empty when there is none
// and for a name that is itself an instruction or directive.
std::string_view nearby_mnemonic(std::string_view name);

// Notes a label just defined from `name` without a colon after it.
void note_label_without_colon(object& obj, std::string_view name);

// After the last pass: reports the noted labels that nothing referenced.
void warn_misspelt_instructions(object& obj);

} // namespace kestrel
