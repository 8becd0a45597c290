// References to labels: recorded at emission, resolved at scope close, classified per pass.
#pragma once

#include "assembler/object/object.hpp"

namespace kestrel {

// Records a reference at the current position; the caller emits the placeholder bytes.
// `fixed_reach` marks a branch whose distance cannot change (see fixup::fixed_reach).
void add_reference(object& obj, ref_type type, std::string_view name, std::int32_t addend, bool fixed_reach = false);

// Turns references that now find their label into fixups; called by close_scope with
// the level of the closing scope. Level 0 (a surplus close) tries every pending reference.
void resolve_references(object& obj, std::uint32_t closing_level);

// Keep the resolution index in step with the label tables: called whenever a name
// becomes defined or stops being defined.
void note_label_defined(reference_index& index, symbol_id name);
void note_label_undefined(reference_index& index, symbol_id name);

// Enters the externals appended to any segment since the last call into the index.
void index_new_references(object& obj);
// Removes the resolved entries from every `externals` list (keeping the order of the
// rest) and rebuilds the index over what is left.
void drop_resolved_references(object& obj);

// Classifies every reference of every segment, stores the final bytes, checks branch
// ranges and rebuilds the jump marks for the next pass. Resolved entries are removed
// from the `externals` lists first.
void finish_pass(object& obj);
bool needs_another_pass(const object& obj);
bool has_jump_mark(const object& obj);

} // namespace kestrel
