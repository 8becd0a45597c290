#include "assembler/object/symbol_dump.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/object/labels.hpp"
#include "common/text_format.hpp"


namespace kestrel {

namespace {

// " %04X " made by hand: a blank, the value in uppercase hexadecimal with at least four
// digits, a blank. It is written once for every label, so it is kept cheap.
void append_value(std::string& out, std::uint32_t value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    char text[10];
    unsigned count = 4;
    while (count < 8 && (value >> (4 * count)) != 0)
        ++count;
    text[0] = ' ';
    for (unsigned i = count; i > 0; --i, value >>= 4)
        text[i] = digits[value & 0xF];
    text[count + 1] = ' ';
    out.append(text, count + 2);
}

constexpr std::size_t LISTING_BLOCK = 1 << 16;

// The listing goes out in blocks of whole lines: a label in deep open scopes takes a line
// as long as its scope count, and the whole listing can be far larger than memory.
void flush_lines(std::string& lines, diagnostics& diag, std::size_t at_least = LISTING_BLOCK)
{
    if (lines.size() < at_least || lines.empty())
        return;
    report_text(diag, severity::info, lines);
    lines.clear();
}

void write_labels(std::string& line, const object& obj, const segment& seg, segment_id id, diagnostics& diag)
{
    bool heading = false;
    for (const listed_label& label : labels_in_order(obj, seg)) {
        if (!heading) {
            append_format(line, "Labels in the %4s segment:\n", segment_name(id));
            heading = true;
        }
        append_value(line, label.value);
        line.append(label.key, '+');
        line += *label.name;
        line += '\n';
        flush_lines(line, diag);
    }
}

void write_externs(std::string& out, const object& obj, const segment& seg, segment_id id, diagnostics& diag)
{
    bool heading = false;
    for (const external& ref : seg.externals) {
        if (ref.resolved)
            continue;
        if (!heading) {
            append_format(out, "Externs in the %4s segment:\n", segment_name(id));
            heading = true;
        }
        append_value(out, ref.address);
        out += ref.type;
        out += obj.symbols.name(ref.name);
        if (ref.addend != 0)
            append_format(out, "%+ld", static_cast<long>(ref.addend));
        out += '\n';
        flush_lines(out, diag);
    }
}

} // namespace

void dump_symbols(const object& obj)
{
    std::string line;
    diagnostics& diag = obj.ctx.diag;
    for (const segment_id id : member_order)
        write_labels(line, obj, segment_of(obj, id), id, diag);
    for (const segment_id id : member_order)
        write_externs(line, obj, segment_of(obj, id), id, diag);
    flush_lines(line, diag, 0);
}

} // namespace kestrel
