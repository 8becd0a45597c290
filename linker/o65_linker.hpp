// The linker core: the accepted modules, the index of their TEXT and DATA globals and
// constants, fixing every module at its address, and the link step that resolves
// undefined names between them. A module's DATA lies directly after its TEXT; BSS and
// ZERO are never moved.
#pragma once

#include "common/diagnostics.hpp"
#include "linker/o65_object.hpp"
#include "linker/symbol_index.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrel::linker {

enum class link_kind : std::uint8_t { none, fixed, group, page };

struct link_request {
    link_kind kind = link_kind::none;
    std::uint32_t value = 0;
};

// A module's undefined names not resolved yet are the pending names of its object.
struct module {
    o65_object object;
    std::uint32_t input = 0; // offset of the name of its input in the linker's `input_names`
    std::uint32_t block = 0; // an IPS block: its offset in the patch
    std::uint32_t value = 0; // fixed: the address; group or page: its number
    link_kind kind = link_kind::none;
    bool ips_block = false;
};

struct o65_linker {
    explicit o65_linker(diagnostics& sink) : diag(sink) {}

    diagnostics& diag;
    std::vector<char> input_names; // the names of the inputs modules came from, each once, NUL-terminated
    std::vector<module> modules;     // in acceptance order; a module's index never changes
    // TEXT or DATA global or constant name -> the module and entry of its symbol table
    // defining it (the first module, for a shared constant). Its names are those of the
    // modules' stores.
    symbol_index globals;
    bool linked = false;
};

// Accepts a copy of the object as a new module named `name` (its input), unless one of
// its TEXT or DATA globals is known already or is exported from both its TEXT and its
// DATA, or one of its constants is known with another value or as a label (each clash
// is reported and the module is dropped whole).
void add_module(o65_linker& linker, const o65_object& obj, const std::string& name, link_kind kind,
                std::uint32_t value);
// The same for a data block of an IPS patch at `offset`, fixed there and named
// "block $XXXXXX of " and the input name.
void add_ips_block(o65_linker& linker, const o65_object& obj, const std::string& input_name, std::uint32_t offset);

// Makes room for `count` more modules at once (a patch's blocks, the inputs of a run),
// so that the list is not regrown, and twice its size held, on the way.
void expect_modules(o65_linker& linker, std::size_t count);

// The name of a module in messages: its input's name, or the block's name.
std::string module_name(const o65_linker& linker, const module& mod);

// Moves the object's TEXT to `address` and its DATA to the address right after TEXT's
// bytes, patching every byte that depends on either.
void place_segments(o65_object& obj, std::uint32_t address);

// Per module, the bytes it takes in the image: TEXT plus DATA.
std::vector<std::uint32_t> module_sizes(const o65_linker& linker);
std::vector<link_request> link_requests(const o65_linker& linker);

// Per module: its address when it is fixed, else 0.
std::vector<std::uint32_t> module_addresses(const o65_linker& linker);
bool module_fixed(const o65_linker& linker, std::size_t index);
std::span<const std::uint8_t> module_text(const o65_linker& linker, std::size_t index);
std::span<const std::uint8_t> module_data(const o65_linker& linker, std::size_t index);
// Where the module's DATA lies; once the module is fixed, right after its TEXT.
std::uint32_t module_data_address(const o65_linker& linker, std::size_t index);
// The bytes the module puts into the image from its address on: TEXT, then DATA.
std::span<const std::uint8_t> module_bytes(const o65_linker& linker, std::size_t index);

// Fixes every module that has an address in the list at it and moves its TEXT there,
// with its DATA right after.
// Entries that are nullopt leave their module as it is (not placed).
void set_module_addresses(o65_linker& linker, const std::vector<std::optional<std::uint32_t>>& addresses);

void link_modules(o65_linker& linker);

// Every TEXT and DATA global of every fixed module with its address, in address order (names in
// byte order on equal addresses).
std::vector<std::pair<std::uint32_t, std::string>> placed_globals(const o65_linker& linker);

} // namespace kestrel::linker
