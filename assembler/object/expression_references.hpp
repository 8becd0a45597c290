// References whose value is an expression of labels (`end - start`, `len * 2`): recorded
// at emission, settled at scope closes once their labels are known, and reported when
// still open at the end of a pass.
#pragma once

#include "assembler/object/object.hpp"

namespace kestrel {

// Records a reference at the current position whose value is the expression `tree`
// (printed as `text`), settled by `settler`; the caller emits the placeholder bytes.
void add_expression_reference(object& obj, ref_type type, boost::shared_ptr<const void> tree, std::string text,
                              expression_settler settler);

// Settles the expression references made at `closing_level` or deeper that can be
// settled now: each becomes a fixup, or is dropped when refused. Called by close_scope.
void settle_expression_references(object& obj, std::uint32_t closing_level);

// At the end of a pass: every expression reference still open is an error, since no
// output format carries one, and is dropped (its bytes stay 0).
void report_open_expressions(object& obj);

} // namespace kestrel
