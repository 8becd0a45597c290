// The exit statuses of both programs.
#pragma once

namespace kestrel {

struct diagnostics;

inline constexpr int STATUS_SUCCESS = 0;
// The run went to its end and wrote its output, but reported errors on the way.
inline constexpr int STATUS_ERRORS = 1;
// The run ended early (a shell sees the -1 of a C main as 255).
inline constexpr int STATUS_FAILED = 255;

// The status of a run that went to its end: errors reported or not.
int finished_status(const diagnostics& diag);

} // namespace kestrel
