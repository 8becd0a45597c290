// Small builders for linker tests: objects made directly through the object's own
// operations, and a diagnostics sink whose text can be read back.
#pragma once

#include "../support/stream_text.hpp"
#include "common/diagnostics.hpp"
#include "linker/o65_object.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrel::testing {

using byte_vector = std::vector<std::uint8_t>;

struct captured_diagnostics {
    diagnostics diag;
    captured_diagnostics() { diag.stream = std::tmpfile(); }
    ~captured_diagnostics()
    {
        if (diag.stream)
            std::fclose(diag.stream);
    }
    captured_diagnostics(const captured_diagnostics&) = delete;
    captured_diagnostics& operator=(const captured_diagnostics&) = delete;
    std::string text() const { return stream_text(diag.stream); }
};

// An object whose TEXT holds `bytes` at base 0 and exports `globals` (name, address).
inline linker::o65_object text_object(byte_vector bytes,
                                      const std::vector<std::pair<std::string, std::uint32_t>>& globals = {})
{
    linker::o65_object obj;
    linker::set_segment_bytes(obj, segment_id::text, std::move(bytes));
    for (const auto& [name, address] : globals)
        linker::define_symbol(obj, segment_id::text, name, address);
    return obj;
}

} // namespace kestrel::testing
