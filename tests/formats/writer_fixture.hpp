// Builds finished objects directly (bytes, labels, classified references) and captures
// what a writer puts into a file and on the diagnostics stream.
#pragma once

#include "../object/object_fixture.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrel::testing {

using bytes = std::vector<std::uint8_t>;
using writer_function = void (*)(const object&, std::FILE*);

// Everything written to a fresh temporary file by `write`.
template <typename Write>
bytes capture_file(Write&& write)
{
    std::FILE* file = std::tmpfile();
    if (!file)
        return {};
    write(file);
    bytes content(static_cast<std::size_t>(std::ftell(file)));
    std::rewind(file);
    const std::size_t got = std::fread(content.data(), 1, content.size(), file);
    content.resize(got);
    std::fclose(file);
    return content;
}

struct writer_fixture : object_fixture {
    bytes write(writer_function writer) const
    {
        return capture_file([&](std::FILE* file) { writer(obj, file); });
    }

    segment& seg(segment_id id) { return segment_of(obj, id); }

    void put(segment_id id, std::uint32_t address, const bytes& values)
    {
        for (std::uint8_t value : values)
            store_byte(seg(id).content, address++, value);
    }

    void label(segment_id id, const std::string& name, std::uint32_t value, scope_key key = 0)
    {
        const segment_id was = obj.current_segment;
        const std::uint32_t level = obj.scope_level;
        select_segment(obj, id);
        obj.scope_level = key + 1;
        define_label(obj, name, value);
        select_segment(obj, was);
        obj.scope_level = level;
    }

    void fix(segment_id in, reloc_class cls, segment_id target, std::uint32_t address, std::uint16_t kept = 0)
    {
        seg(in).fixup_tables[static_cast<std::size_t>(cls)].push_back({target, address, kept});
    }

    void ext(segment_id in, reloc_class cls, std::uint32_t address, const std::string& name, std::uint16_t kept = 0)
    {
        seg(in).extern_tables[static_cast<std::size_t>(cls)].push_back({address, kept, name});
    }
};

// Appends the bytes of a text (without terminator) to a byte list.
inline void append(bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

inline void append(bytes& out, const bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Bytes as hexadecimal pairs, sixteen to a line, so a failed comparison shows where.
inline std::string hex(const bytes& values)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += digits[values[i] >> 4];
        text += digits[values[i] & 15];
        text += (i % 16 == 15) ? '\n' : ' ';
    }
    return text;
}

} // namespace kestrel::testing
