#include "linker/o65_linker.hpp"

#include <algorithm>

namespace kestrel::linker {

namespace {

// The segments that are placed, linked and written: TEXT, then DATA right after it.
constexpr segment_id placed_segment_ids[] = {segment_id::text, segment_id::data};

const o65_segment& segment_of_module(const module& mod, segment_id id)
{
    return *segment_of(mod.object, id);
}

const o65_segment& text_of(const module& mod)
{
    return segment_of_module(mod, segment_id::text);
}

const o65_segment& data_of(const module& mod)
{
    return segment_of_module(mod, segment_id::data);
}

// Where the module defines a global it registered: in TEXT, in DATA, or as a constant.
segment_id global_segment(const module& mod, const std::string& name)
{
    for (segment_id id : placed_segment_ids)
        if (segment_of_module(mod, id).symbols.count(name) != 0)
            return id;
    return segment_id::absolute;
}

// A constant that another module defines with the same value: a header of equates
// included by several sources, one definition shared by all.
bool same_constant(const o65_linker& linker, std::uint32_t owner, const std::string& name, std::uint32_t value)
{
    const module& mod = linker.modules[owner];
    return global_segment(mod, name) == segment_id::absolute && find_symbol(mod.object, segment_id::absolute, name) == value;
}

void report_clash(o65_linker& linker, const std::string& name, const module& candidate, const std::string& owner)
{
    report_error(linker.diag,
                 "O65 linker: ERROR: Symbol \"%s\" defined by object \"%s\" is already present in object \"%s\"\n",
                 name.c_str(), candidate.name.c_str(), owner.c_str());
}

// Reports every global of `candidate` that another module defines already: any TEXT or
// DATA global, and a constant unless it is the same constant; and every DATA global
// that the candidate's own TEXT defines too.
bool has_conflicts(o65_linker& linker, const module& candidate)
{
    bool conflict = false;
    const auto check = [&](const std::map<std::string, std::uint32_t>& symbols, segment_id id) {
        for (const auto& [name, value] : symbols) {
            if (id == segment_id::data && text_of(candidate).symbols.count(name) != 0) {
                report_clash(linker, name, candidate, candidate.name);
                conflict = true;
                continue;
            }
            const std::optional<std::uint32_t> owner = linker.globals.find(name);
            if (!owner || (id == segment_id::absolute && same_constant(linker, *owner, name, value)))
                continue;
            report_clash(linker, name, candidate, linker.modules[*owner].name);
            conflict = true;
        }
    };
    for (segment_id id : placed_segment_ids)
        check(segment_of_module(candidate, id).symbols, id);
    check(candidate.object.absolute_symbols, segment_id::absolute);
    return conflict;
}

// Resolves what the index knows of the module's unresolved names, in list order, and
// patches the module's bytes for all of them in one walk. A label of a module that has
// no address has no final value either: the name stays unresolved and its bytes keep
// their addends. A constant needs no address.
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
        const module& defining = linker.modules[*owner];
        const segment_id where = global_segment(defining, name);
        if (where != segment_id::absolute && defining.kind != link_kind::fixed) {
            report_error(linker.diag, "O65 linker: Symbol '%s' still undefined: its module %s could not be placed\n",
                         name.c_str(), defining.name.c_str());
            still.push_back(name);
            continue;
        }
        const auto index = mod.object.undefined.index_of_name.find(name);
        if (index != mod.object.undefined.index_of_name.end())
            values[index->second] = find_symbol(defining.object, where, name);
    }
    define_externals(mod.object, values);
    mod.unresolved = std::move(still);
    if (!mod.unresolved.empty())
        report_error(linker.diag, "O65 linker: Still %u undefined symbol(s)\n",
                     static_cast<unsigned>(mod.unresolved.size()));
}

} // namespace

void place_segments(o65_object& obj, std::uint32_t address)
{
    const o65_segment& text = *segment_of(obj, segment_id::text);
    const auto data_address = static_cast<std::uint32_t>(address + text.bytes.size());
    relocate_segment(obj, segment_id::text, address);
    relocate_segment(obj, segment_id::data, data_address);
}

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
    for (segment_id id : placed_segment_ids)
        for (const auto& [global, address] : segment_of_module(mod, id).symbols)
            linker.globals.insert(global, index);
    // A constant known already stays with the module that brought it first.
    for (const auto& [constant, value] : mod.object.absolute_symbols)
        linker.globals.insert(constant, index);
    linker.modules.push_back(std::move(mod));
}

std::vector<std::uint32_t> module_sizes(const o65_linker& linker)
{
    std::vector<std::uint32_t> sizes;
    sizes.reserve(linker.modules.size());
    for (const module& mod : linker.modules)
        sizes.push_back(static_cast<std::uint32_t>(text_of(mod).bytes.size() + data_of(mod).bytes.size()));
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

const std::vector<std::uint8_t>& module_data(const o65_linker& linker, std::size_t index)
{
    return data_of(linker.modules[index]).bytes;
}

std::uint32_t module_data_address(const o65_linker& linker, std::size_t index)
{
    return data_of(linker.modules[index]).base;
}

std::vector<std::uint8_t> module_bytes(const o65_linker& linker, std::size_t index)
{
    std::vector<std::uint8_t> bytes = module_text(linker, index);
    const std::vector<std::uint8_t>& data = module_data(linker, index);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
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
                for (const auto& [name, address] : segment_of_module(mod, id).symbols)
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
