#include "linker/o65_linker.hpp"

#include <algorithm>

namespace kestrel::linker {

namespace {

const o65_segment& text_of(const module& mod)
{
    return *segment_of(mod.object, segment_id::text);
}

// Where the module defines a global it registered: in TEXT, or as a constant.
segment_id global_segment(const module& mod, const std::string& name)
{
    return text_of(mod).symbols.count(name) != 0 ? segment_id::text : segment_id::absolute;
}

// A constant that another module defines with the same value: a header of equates
// included by several sources, one definition shared by all.
bool same_constant(const o65_linker& linker, std::uint32_t owner, const std::string& name, std::uint32_t value)
{
    const module& mod = linker.modules[owner];
    return global_segment(mod, name) == segment_id::absolute && find_symbol(mod.object, segment_id::absolute, name) == value;
}

// Reports every global of `candidate` that another module defines already: any TEXT
// global, and a constant unless it is the same constant.
bool has_conflicts(o65_linker& linker, const module& candidate)
{
    bool conflict = false;
    const auto check = [&](const std::map<std::string, std::uint32_t>& symbols, bool constants) {
        for (const auto& [name, value] : symbols) {
            const std::optional<std::uint32_t> owner = linker.globals.find(name);
            if (!owner || (constants && same_constant(linker, *owner, name, value)))
                continue;
            report_error(
                linker.diag,
                "O65 linker: ERROR: Symbol \"%s\" defined by object \"%s\" is already present in object \"%s\"\n",
                name.c_str(), candidate.name.c_str(), linker.modules[*owner].name.c_str());
            conflict = true;
        }
    };
    check(text_of(candidate).symbols, false);
    check(candidate.object.absolute_symbols, true);
    return conflict;
}

// Resolves what the index knows of the module's unresolved names, in list order, and
// patches the module's bytes for all of them in one walk.
void resolve_module(o65_linker& linker, module& mod)
{
    std::map<std::uint32_t, std::uint32_t> values;
    std::vector<std::string> still;
    for (const std::string& name : mod.unresolved) {
        const std::optional<std::uint32_t> owner = linker.globals.find(name);
        if (!owner) {
            report_error(linker.diag, "O65 linker: Symbol '%s' still undefined\n", name.c_str());
            still.push_back(name);
            continue;
        }
        const auto index = mod.object.undefined.index_of_name.find(name);
        if (index != mod.object.undefined.index_of_name.end()) {
            const module& definer = linker.modules[*owner];
            values[index->second] = find_symbol(definer.object, global_segment(definer, name), name);
        }
    }
    define_externals(mod.object, values);
    mod.unresolved = std::move(still);
    if (!mod.unresolved.empty())
        report_error(linker.diag, "O65 linker: Still %u undefined symbol(s)\n",
                     static_cast<unsigned>(mod.unresolved.size()));
}

} // namespace

void add_module(o65_linker& linker, const o65_object& obj, const std::string& name, link_kind kind,
                std::uint32_t value)
{
    if (linker.linked && kind != link_kind::fixed) {
        report_error(linker.diag, "O65 linker: Attempt to add object \"%s\" after linking already done\n",
                     name.c_str());
        return;
    }
    module mod;
    mod.object = obj; // the copy leaves the header options behind
    mod.name = name;
    mod.unresolved = undefined_names(mod.object);
    mod.kind = kind;
    mod.value = value;
    if (has_conflicts(linker, mod))
        return;
    const auto index = static_cast<std::uint32_t>(linker.modules.size());
    for (const auto& [global, address] : text_of(mod).symbols)
        linker.globals.insert(global, index);
    // A constant known already stays with the module that brought it first.
    for (const auto& [constant, value] : mod.object.absolute_symbols)
        linker.globals.insert(constant, index);
    linker.modules.push_back(std::move(mod));
}

std::vector<std::uint32_t> text_sizes(const o65_linker& linker)
{
    std::vector<std::uint32_t> sizes;
    sizes.reserve(linker.modules.size());
    for (const module& mod : linker.modules)
        sizes.push_back(static_cast<std::uint32_t>(text_of(mod).bytes.size()));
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

const std::vector<std::uint8_t>& module_text(const o65_linker& linker, std::size_t index)
{
    return text_of(linker.modules[index]).bytes;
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
        relocate_segment(mod.object, segment_id::text, *addresses[i]);
    }
}

std::vector<std::pair<std::uint32_t, std::string>> placed_globals(const o65_linker& linker)
{
    std::vector<std::pair<std::uint32_t, std::string>> globals;
    for (const module& mod : linker.modules)
        if (mod.kind == link_kind::fixed)
            for (const auto& [name, address] : text_of(mod).symbols)
                globals.emplace_back(address, name);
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
            report_error(linker.diag, "O65 linker: Module %s is still without address\n", mod.name.c_str());
            continue;
        }
        resolve_module(linker, mod);
    }
    for (const module& mod : linker.modules)
        for (std::uint32_t index : mod.object.undefined.pending) {
            const auto name = mod.object.undefined.name_of_index.find(index);
            if (name != mod.object.undefined.name_of_index.end())
                report_error(linker.diag, "Symbol %s is still not defined\n", name->second.c_str());
        }
}

} // namespace kestrel::linker
