// The numbers of the O65 relocatable object format as kestrel writes it and kestrel-link
// reads it. Writer and reader both take their numbers from here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kestrel {

// The O65 segment numbers, which also name segments everywhere else in both programs.
// `absolute` names no segment: a value that is the same wherever the segments go (a
// constant), so no linker ever moves it.
enum class segment_id : std::uint8_t { absolute = 1, text = 2, data = 3, bss = 4, zero = 5 };

namespace o65 {

// The first six bytes: the marker $01 $00, the magic "o65" and the version 0.
inline constexpr std::array<std::uint8_t, 6> FILE_START{0x01, 0x00, 'o', '6', '5', 0x00};

// Mode word bits.
inline constexpr std::uint16_t MODE_65816 = 0x8000;
inline constexpr std::uint16_t MODE_LONG_SIZES = 0x2000; // sizes, counts and values take 4 bytes
inline constexpr std::uint16_t MODE_OBJECT = 0x1000;
inline constexpr std::uint16_t MODE_16_BIT = MODE_65816 | MODE_OBJECT;                   // $9000
inline constexpr std::uint16_t MODE_32_BIT = MODE_65816 | MODE_LONG_SIZES | MODE_OBJECT; // $B000

// Header option types, and the kinds carried by the link option.
inline constexpr std::uint8_t OPTION_ASSEMBLER = 2;
inline constexpr std::uint8_t OPTION_LINK = 10;
inline constexpr std::uint8_t LINK_NONE = 0;
inline constexpr std::uint8_t LINK_GROUP = 1;
inline constexpr std::uint8_t LINK_PAGE = 2;
inline constexpr std::uint8_t LINK_OPTION_LENGTH = 7; // length, type, kind and a 4-byte number

// The assembler-name option of kestrel's objects starts with these bytes ("kestrel 1.6.0").
inline constexpr std::string_view KESTREL_ASSEMBLER_PREFIX = "kestrel ";

// Relocation entry type byte: class bits OR the target segment number (0 for an undefined name).
inline constexpr std::uint8_t RELOC_WORD = 0x80;
inline constexpr std::uint8_t RELOC_LOW = 0x20;
inline constexpr std::uint8_t RELOC_HIGH = 0x40;
inline constexpr std::uint8_t RELOC_SEG = 0xA0;
inline constexpr std::uint8_t RELOC_LONG = 0xC0;
inline constexpr std::uint8_t RELOC_CLASS_MASK = 0xE0;
inline constexpr std::uint8_t RELOC_SEGMENT_MASK = 0x07;
inline constexpr std::uint8_t RELOC_UNDEFINED = 0; // target segment of an entry for a name

// Bytes kept after the index (externals) or type byte: high keeps the low byte of the
// value, seg its low 16 bits.
inline constexpr unsigned HIGH_KEPT_BYTES = 1;
inline constexpr unsigned SEG_KEPT_BYTES = 2;

// The index of an undefined name takes two bytes in both modes.
inline constexpr unsigned UNDEFINED_INDEX_BYTES = 2;
inline constexpr std::uint32_t MAX_UNDEFINED_INDEX = 0xFFFF;

// Relocation offsets count from address -1 in kestrel's objects (the format itself counts
// them from the segment's base - 1, the same for base 0); a byte 255 adds 254 and reading
// goes on.
inline constexpr std::uint32_t FIRST_OFFSET_BASE = 0xFFFFFFFF;
inline constexpr std::uint8_t OFFSET_CONTINUES = 255;
inline constexpr std::uint32_t OFFSET_STEP = 254;
inline constexpr std::uint8_t TABLE_END = 0;

// Order of the base and length fields of the header.
inline constexpr std::array<segment_id, 4> HEADER_ORDER{segment_id::text, segment_id::data, segment_id::bss,
                                                        segment_id::zero};

} // namespace o65
} // namespace kestrel
