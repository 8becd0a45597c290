// Lays out O65 files the way kestrel's writer does, from the numbers of the shared format
// header, so the reader's tests hold the reader against the writer's layout. Fields can
// be overridden to build damaged and foreign files.
#pragma once

#include "common/diagnostics.hpp"
#include "common/o65_format.hpp"
#include "tests/support/stream_text.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::testing {

using bytes = std::vector<std::uint8_t>;

// One relocation entry: its address, its type byte and what follows the type byte (the
// undefined index of an external, then the kept bytes of high and seg).
struct o65_entry {
    std::uint32_t address = 0;
    std::uint8_t type = 0;
    bytes rest;
};

struct o65_global {
    std::string name;
    std::uint8_t segment = 0;
    std::uint32_t value = 0;
};

struct o65_option {
    std::uint8_t type = 0;
    bytes data;
};

inline o65_option assembler_name_option()
{
    const std::string name("kestrel 1.6.0");
    bytes data(name.begin(), name.end());
    data.push_back(0);
    return {o65::OPTION_ASSEMBLER, data};
}

inline o65_option link_option(std::uint8_t kind, std::uint32_t value)
{
    return {o65::OPTION_LINK,
            {kind, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
             static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)}};
}

// The two bytes of an undefined index, then any kept bytes.
inline bytes index_bytes(std::uint16_t index, const bytes& kept = {})
{
    bytes out{static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8)};
    out.insert(out.end(), kept.begin(), kept.end());
    return out;
}

struct o65_file {
    bool long_sizes = false;
    std::uint32_t text_base = 0, data_base = 0, bss_base = 0, bss_length = 0, zero_base = 0, zero_length = 0;
    std::optional<std::uint32_t> text_length, data_length; // default: the size of the bytes
    std::vector<o65_option> options{assembler_name_option()};
    bytes text, data;
    std::optional<std::uint32_t> undefined_count, global_count; // default: the list sizes
    std::vector<std::string> undefined;
    std::vector<o65_entry> text_relocs, data_relocs;
    std::vector<o65_global> globals;
    // Offsets counted as the format counts them, from each segment's base - 1, as other
    // assemblers write them (kestrel counts from -1).
    bool offsets_from_base = false;

    bytes build() const
    {
        bytes out(o65::FILE_START.begin(), o65::FILE_START.end());
        number(out, long_sizes ? o65::MODE_32_BIT : o65::MODE_16_BIT, 2);
        const std::uint32_t fields[] = {text_base,
                                        text_length.value_or(static_cast<std::uint32_t>(text.size())),
                                        data_base,
                                        data_length.value_or(static_cast<std::uint32_t>(data.size())),
                                        bss_base,
                                        bss_length,
                                        zero_base,
                                        zero_length,
                                        0};
        for (std::uint32_t field : fields)
            size(out, field);
        for (const o65_option& option : options) {
            out.push_back(static_cast<std::uint8_t>(option.data.size() + 2));
            out.push_back(option.type);
            append(out, option.data);
        }
        out.push_back(0);
        append(out, text);
        append(out, data);
        size(out, undefined_count.value_or(static_cast<std::uint32_t>(undefined.size())));
        for (const std::string& name : undefined)
            text_bytes(out, name);
        table(out, text_relocs, offsets_from_base ? text_base - 1 : o65::FIRST_OFFSET_BASE);
        table(out, data_relocs, offsets_from_base ? data_base - 1 : o65::FIRST_OFFSET_BASE);
        size(out, global_count.value_or(static_cast<std::uint32_t>(globals.size())));
        for (const o65_global& global : globals) {
            text_bytes(out, global.name);
            out.push_back(global.segment);
            size(out, global.value);
        }
        return out;
    }

private:
    static void append(bytes& out, const bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

    static void number(bytes& out, std::uint32_t value, unsigned width)
    {
        for (unsigned i = 0; i < width; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    static void text_bytes(bytes& out, const std::string& text)
    {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }

    void size(bytes& out, std::uint32_t value) const { number(out, value, long_sizes ? 4 : 2); }

    // Entries in the order given (ascending addresses), offsets counted from `previous`.
    static void table(bytes& out, const std::vector<o65_entry>& entries, std::uint32_t previous)
    {
        for (const o65_entry& entry : entries) {
            std::uint32_t difference = entry.address - previous;
            for (; difference > o65::OFFSET_STEP; difference -= o65::OFFSET_STEP)
                out.push_back(o65::OFFSET_CONTINUES);
            out.push_back(static_cast<std::uint8_t>(difference));
            out.push_back(entry.type);
            append(out, entry.rest);
            previous = entry.address;
        }
        out.push_back(o65::TABLE_END);
    }
};

// A file as kestrel writes it for two sources' worth of content: every header field,
// both options, both relocation tables with entries of every class, and globals of all
// four segments.
inline o65_file sample_file()
{
    o65_file file;
    file.text_base = 0x8000;
    file.text = {0xAD, 0x00, 0x80, 0x22, 0x00, 0x00, 0x00, 0xA9, 0x12, 0xA9, 0x00};
    file.data_base = 0x10;
    file.data = {0x11, 0x22, 0x33};
    file.bss_base = 0x300;
    file.bss_length = 0x40;
    file.zero_base = 0x20;
    file.zero_length = 4;
    file.options.insert(file.options.begin(), link_option(o65::LINK_GROUP, 7));
    file.undefined = {"far_call", "table_hi"};
    file.text_relocs = {
        {0x8001, o65::RELOC_WORD | 2, {}},
        {0x8004, o65::RELOC_LONG | o65::RELOC_UNDEFINED, index_bytes(0)},
        {0x8008, o65::RELOC_HIGH | o65::RELOC_UNDEFINED, index_bytes(1, {0x34})},
        {0x800A, o65::RELOC_SEG | 3, {0x01, 0x90}},
    };
    file.data_relocs = {
        {0x10, o65::RELOC_LOW | 5, {}},
        {0x11, o65::RELOC_HIGH | 2, {0xF0}},
        {0x12, o65::RELOC_SEG | o65::RELOC_UNDEFINED, index_bytes(0, {0xCD, 0xAB})},
    };
    file.globals = {{"main", 2, 0x8000}, {"table", 3, 0x10}, {"zp", 5, 0x20}, {"buf", 4, 0x300}};
    return file;
}

// A diagnostics sink writing into a temporary file, and what was written to it.
struct captured_diagnostics {
    captured_diagnostics() : diag{std::tmpfile()} {}
    ~captured_diagnostics() { std::fclose(diag.stream); }
    captured_diagnostics(const captured_diagnostics&) = delete;
    captured_diagnostics& operator=(const captured_diagnostics&) = delete;

    std::string text() const { return stream_text(diag.stream); }

    diagnostics diag;
};

} // namespace kestrel::testing
