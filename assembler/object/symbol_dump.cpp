#include "assembler/object/symbol_dump.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/labels.hpp"

#include <cstdio>

namespace kestrel {

namespace {

void append_format(std::string& out, const char* format, auto... args)
{
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, format, args...);
    if (length > 0)
        out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
}

void append_labels(std::string& out, const object& obj, const segment& seg, segment_id id)
{
    bool heading = false;
    for (const listed_label& label : labels_in_order(obj, seg)) {
        if (!heading) {
            append_format(out, "Labels in the %4s segment:\n", segment_name(id));
            heading = true;
        }
        append_format(out, " %04X ", static_cast<unsigned>(label.value));
        out.append(label.key, '+');
        out += *label.name;
        out += '\n';
    }
}

void append_externs(std::string& out, const object& obj, const segment& seg, segment_id id)
{
    bool heading = false;
    for (const external& ref : seg.externals) {
        if (ref.resolved)
            continue;
        if (!heading) {
            append_format(out, "Externs in the %4s segment:\n", segment_name(id));
            heading = true;
        }
        append_format(out, " %04X ", static_cast<unsigned>(ref.address));
        out += ref.type;
        out += obj.symbols.name(ref.name);
        if (ref.addend != 0)
            append_format(out, "%+ld", static_cast<long>(ref.addend));
        out += '\n';
    }
}

} // namespace

void dump_symbols(const object& obj)
{
    std::string out;
    for (const segment_id id : member_order)
        append_labels(out, obj, segment_of(obj, id), id);
    for (const segment_id id : member_order)
        append_externs(out, obj, segment_of(obj, id), id);
    if (!out.empty())
        report_text(obj.ctx.diag, severity::info, out);
}

} // namespace kestrel
