#include "linker/o65_linker.hpp"

#include <algorithm>
#include <cstdio>
#include <type_traits>

namespace kestrel::linker {

// The index points into the modules' name stores: when the list of modules grows, they
// must be moved (which keeps every store where it is), never copied.
static_assert(std::is_nothrow_move_constructible_v<module>);

namespace {

// The segments that are placed, linked and written: TEXT, then DATA right after it.
constexpr segment_id placed_segment_ids[] = {segment_id::text, segment_id::data};

// The globals the module exports: those of TEXT, of DATA, and its constants.
constexpr segment_id exported_segment_ids[] = {segment_id::text, segment_id::data, segment_id::absolute};

// A constant that another module defines with the same value: a header of equates
// included by several sources, one definition shared by all.
bool same_constant(const o65_linker& linker, global_ref owner, const o65_symbol& constant)
{
    const o65_symbol& known = linker.modules[owner.module].object.symbols[owner.symbol];
    return known.segment == segment_id::absolute && known.value == constant.value;
}

void report_clash(o65_linker& linker, std::string_view name, const module& candidate, const module& owner)
{
    report_error(linker.diag,
                 "O65 linker: ERROR: Symbol \"%.*s\" defined by object \"%s\" is already present in object \"%s\"\n",
                 static_cast<int>(name.size()), name.data(), module_name(linker, candidate).c_str(),
                 module_name(linker, owner).c_str());
}

// Reports every global of `candidate` that another module defines already: any TEXT or
// DATA global, and a constant unless it is the same constant; and every DATA global
// that the candidate's own TEXT defines too.
bool has_conflicts(o65_linker& linker, const module& candidate)
{
    bool conflict = false;
    for (segment_id id : exported_segment_ids) {
        for (const o65_symbol& sym : segment_symbols(candidate.object, id)) {
            const std::string_view name = name_at(candidate.object, sym.name);
            if (id == segment_id::data && has_symbol(candidate.object, segment_id::text, name)) {
                report_clash(linker, name, candidate, candidate);
                conflict = true;
                continue;
            }
            const std::optional<global_ref> owner = linker.globals.find(name);
            if (!owner || (id == segment_id::absolute && same_constant(linker, *owner, sym)))
                continue;
            report_clash(linker, name, candidate, linker.modules[owner->module]);
            conflict = true;
        }
    }
    return conflict;
}

// Resolves what the index knows of the module's pending names, in index order, and
// patches the module's bytes for all of them in one walk. A label of a module that has
// no address has no final value either: the name stays pending and its bytes keep their
// addends. A constant needs no address.
void resolve_module(o65_linker& linker, module& mod)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> values; // ascending indexes
    values.reserve(mod.object.undefined.size());
    unsigned still = 0;
    for (std::uint32_t index = 0; index < mod.object.undefined.size(); ++index) {
        if (!mod.object.undefined[index].pending)
            continue;
        const std::string_view name = name_at(mod.object, mod.object.undefined[index].name);
        const std::optional<global_ref> owner = linker.globals.find(name);
        if (!owner) {
            report_error(linker.diag, "O65 linker: Symbol '%.*s' still undefined\n", static_cast<int>(name.size()),
                         name.data());
            ++still;
            continue;
        }
        const module& defining = linker.modules[owner->module];
        const o65_symbol& global = defining.object.symbols[owner->symbol];
        if (global.segment != segment_id::absolute && defining.kind != link_kind::fixed) {
            report_error(linker.diag,
                         "O65 linker: Symbol '%.*s' still undefined: its module %s could not be placed\n",
                         static_cast<int>(name.size()), name.data(), module_name(linker, defining).c_str());
            ++still;
            continue;
        }
        values.emplace_back(index, global.value);
    }
    define_externals(mod.object, values);
    if (still != 0)
        report_error(linker.diag, "O65 linker: Still %u undefined symbol(s)\n", still);
}

// The offset of the input name, entered once: the modules of one input come together.
std::uint32_t input_index(o65_linker& linker, const std::string& name)
{
    std::vector<char>& names = linker.input_names;
    if (!linker.modules.empty()) {
        const std::uint32_t last = linker.modules.back().input;
        if (std::string_view(names.data() + last) == name)
            return last;
    }
    const auto offset = static_cast<std::uint32_t>(names.size());
    names.insert(names.end(), name.begin(), name.end());
    names.push_back('\0');
    return offset;
}

void accept_module(o65_linker& linker, const o65_object& obj, module&& mod)
{
    if (linker.linked && mod.kind != link_kind::fixed) {
        report_error(linker.diag, "O65 linker: Attempt to add object \"%s\" after linking already done\n",
                     module_name(linker, mod).c_str());
        return;
    }
    mod.object = obj; // the copy leaves the header options behind
    if (has_conflicts(linker, mod))
        return;
    const auto index = static_cast<std::uint32_t>(linker.modules.size());
    linker.modules.push_back(std::move(mod));
    // The index points at the module's names, which stay where they are: a module's
    // names never change, and moving a module keeps its store in place. A constant known
    // already stays with the module that brought it first.
    const module& added = linker.modules.back();
    for (segment_id id : exported_segment_ids) {
        const std::span<const o65_symbol> symbols = segment_symbols(added.object, id);
        const auto first = static_cast<std::uint32_t>(symbols.data() - added.object.symbols.data());
        for (std::uint32_t i = 0; i < symbols.size(); ++i)
            linker.globals.insert(name_at(added.object, symbols[i].name).data(), {index, first + i});
    }
}

} // namespace

void place_segments(o65_object& obj, std::uint32_t address)
{
    const auto data_address = static_cast<std::uint32_t>(address + segment_bytes(obj, segment_id::text).size());
    relocate_segment(obj, segment_id::text, address);
    relocate_segment(obj, segment_id::data, data_address);
}

void add_module(o65_linker& linker, const o65_object& obj, const std::string& name, link_kind kind,
                std::uint32_t value)
{
    module mod;
    mod.input = input_index(linker, name);
    mod.kind = kind;
    mod.value = value;
    accept_module(linker, obj, std::move(mod));
}

void add_ips_block(o65_linker& linker, const o65_object& obj, const std::string& input_name, std::uint32_t offset)
{
    module mod;
    mod.input = input_index(linker, input_name);
    mod.block = offset;
    mod.ips_block = true;
    mod.kind = link_kind::fixed;
    mod.value = offset;
    accept_module(linker, obj, std::move(mod));
}

void expect_modules(o65_linker& linker, std::size_t count)
{
    std::vector<module>& modules = linker.modules;
    if (modules.capacity() - modules.size() < count)
        modules.reserve(std::max(modules.size() + count, modules.capacity() + modules.capacity() / 2));
}

std::string module_name(const o65_linker& linker, const module& mod)
{
    const std::string input(linker.input_names.data() + mod.input);
    if (!mod.ips_block)
        return input;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "block $%06X of ", mod.block);
    return prefix + input;
}

std::vector<std::uint32_t> module_sizes(const o65_linker& linker)
{
    std::vector<std::uint32_t> sizes;
    sizes.reserve(linker.modules.size());
    for (const module& mod : linker.modules)
        sizes.push_back(static_cast<std::uint32_t>(image_bytes(mod.object).size()));
    return sizes;
}

std::vector<link_request> link_requests(const o65_linker& linker)
{
    std::vector<link_request> requests;
    requests.reserve(linker.modules.size());
    for (const module& mod : linker.modules)
        requests.push_back({mod.kind, mod.value});
    return requests;
}

std::vector<std::uint32_t> module_addresses(const o65_linker& linker)
{
    std::vector<std::uint32_t> addresses;
    addresses.reserve(linker.modules.size());
    for (const module& mod : linker.modules)
        addresses.push_back(mod.kind == link_kind::fixed ? mod.value : 0);
    return addresses;
}

bool module_fixed(const o65_linker& linker, std::size_t index)
{
    return index < linker.modules.size() && linker.modules[index].kind == link_kind::fixed;
}

std::span<const std::uint8_t> module_text(const o65_linker& linker, std::size_t index)
{
    return segment_bytes(linker.modules[index].object, segment_id::text);
}

std::span<const std::uint8_t> module_data(const o65_linker& linker, std::size_t index)
{
    return segment_bytes(linker.modules[index].object, segment_id::data);
}

std::uint32_t module_data_address(const o65_linker& linker, std::size_t index)
{
    return segment_of(linker.modules[index].object, segment_id::data)->base;
}

std::span<const std::uint8_t> module_bytes(const o65_linker& linker, std::size_t index)
{
    return image_bytes(linker.modules[index].object);
}

void set_module_addresses(o65_linker& linker, const std::vector<std::optional<std::uint32_t>>& addresses)
{
    const std::size_t count = std::min(linker.modules.size(), addresses.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!addresses[i])
            continue;
        module& mod = linker.modules[i];
        mod.kind = link_kind::fixed;
        mod.value = *addresses[i];
        place_segments(mod.object, *addresses[i]);
    }
}

std::vector<std::pair<std::uint32_t, std::string>> placed_globals(const o65_linker& linker)
{
    std::vector<std::pair<std::uint32_t, std::string>> globals;
    for (const module& mod : linker.modules)
        if (mod.kind == link_kind::fixed)
            for (segment_id id : placed_segment_ids)
                for (const o65_symbol& sym : segment_symbols(mod.object, id))
                    globals.emplace_back(sym.value, name_at(mod.object, sym.name));
    std::sort(globals.begin(), globals.end());
    return globals;
}

void link_modules(o65_linker& linker)
{
    if (linker.linked) {
        report_error(linker.diag, "O65 linker: Attempt to link twice\n");
        return;
    }
    linker.linked = true;
    for (module& mod : linker.modules) {
        if (mod.kind != link_kind::fixed) {
            report_error(linker.diag, "O65 linker: Module %s is still without address\n",
                         module_name(linker, mod).c_str());
            continue;
        }
        resolve_module(linker, mod);
    }
    for (const module& mod : linker.modules)
        for (const undefined_symbol& entry : mod.object.undefined)
            if (entry.pending) {
                const std::string_view name = name_at(mod.object, entry.name);
                report_error(linker.diag, "Symbol %.*s is still not defined\n", static_cast<int>(name.size()),
                             name.data());
            }
}

} // namespace kestrel::linker
