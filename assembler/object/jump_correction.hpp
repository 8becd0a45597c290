// The relative (branch) cases of finish_pass: offsets, range checks and jump marks.
#pragma once

#include "assembler/object/object.hpp"

namespace kestrel {

// A relative reference that no label resolved: reported, nothing stored.
void report_unresolved_relative(object& obj, const external& ref);

// Stores the offset of a resolved relative reference and checks its range; a short
// branch out of range is marked for the next pass when jumps are being fixed.
void finish_relative(object& obj, segment& seg, const fixup& ref);

// Moves the marks of this pass to where the marked branches start once every earlier
// one has been lengthened (BRA by 1 byte, the other short branches by 3).
void rebuild_jump_marks(segment& seg);

bool is_relative(ref_type type);

} // namespace kestrel
