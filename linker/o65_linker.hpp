// The linker core: the accepted modules, the index of their TEXT globals, fixing every
// module at its address, and the link step that resolves undefined names between them.
#pragma once

#include "common/diagnostics.hpp"
#include "linker/o65_object.hpp"
#include "linker/symbol_index.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrel::linker {

enum class link_kind : std::uint8_t { none, fixed, group, page };

struct link_request {
    link_kind kind = link_kind::none;
    std::uint32_t value = 0;
};

struct module {
    o65_object object;
    std::string name;
    std::vector<std::string> unresolved; // undefined names not resolved yet, in index order
    link_kind kind = link_kind::none;
    std::uint32_t value = 0; // fixed: the address; group or page: its number
};

struct o65_linker {
    explicit o65_linker(diagnostics& sink) : diag(sink) {}

    diagnostics& diag;
    std::vector<module> modules; // in acceptance order; a module's index never changes
    symbol_index globals;        // TEXT global or constant name -> index of the first module defining it
    bool linked = false;
};

// Accepts a copy of the object as a new module, unless one of its TEXT globals is known
// already, or one of its constants is known with another value or as a TEXT global (each
// clash is reported and the module is dropped whole).
void add_module(o65_linker& linker, const o65_object& obj, const std::string& name, link_kind kind,
                std::uint32_t value);

std::vector<std::uint32_t> text_sizes(const o65_linker& linker);
std::vector<link_request> link_requests(const o65_linker& linker);

// Per module: its address when it is fixed, else 0.
std::vector<std::uint32_t> module_addresses(const o65_linker& linker);
bool module_fixed(const o65_linker& linker, std::size_t index);
const std::vector<std::uint8_t>& module_text(const o65_linker& linker, std::size_t index);

// Fixes every module that has an address in the list at it and moves its TEXT there.
// Entries that are nullopt leave their module as it is (not placed).
void set_module_addresses(o65_linker& linker, const std::vector<std::optional<std::uint32_t>>& addresses);

void link_modules(o65_linker& linker);

// Every TEXT global of every fixed module with its address, in address order (names in
// byte order on equal addresses).
std::vector<std::pair<std::uint32_t, std::string>> placed_globals(const o65_linker& linker);

} // namespace kestrel::linker
