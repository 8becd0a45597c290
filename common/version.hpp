// The version that both programs report.
#pragma once

namespace kestrel {

inline constexpr const char* KESTREL_VERSION = "1.6.0";

} // namespace kestrel
