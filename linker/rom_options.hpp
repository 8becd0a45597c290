// The options of kestrel-link that describe the cartridge: its mapping, the ROM image
// to write (from a base ROM or blank, its fill byte, size and checksum), and where the
// free space for relocatable modules is.
#pragma once

#include "common/diagnostics.hpp"
#include "common/rom_mapping.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::linker {

// getopt_long codes of these options; above every character and the other long options.
enum rom_option : int {
    ROM_MAPPING_OPTION = 300,
    IMAGE_OPTION,
    BASE_OPTION,
    FILL_OPTION,
    IMAGE_SIZE_OPTION,
    CHECKSUM_OPTION,
    FREE_OPTION,
    RESERVE_OPTION,
    FREE_FROM_BASE_OPTION,
    FREE_HEADER_OPTION,
};

// The long options above, for the option table: name, argument kind and code.
struct rom_option_row {
    const char* name;
    int has_arg;
    int code;
};
extern const std::vector<rom_option_row> rom_option_rows;

// [offset, offset + length) of the image file.
struct file_range {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

inline constexpr std::uint32_t default_free_run_length = 256;

struct rom_settings {
    rom_mapping mapping = HIROM_MAPPING;
    std::string image_name;              // --image: the ROM image to write
    std::string base_name;               // --base: the ROM the image starts as
    std::uint8_t fill = 0;               // --fill: the byte of a blank image
    std::optional<std::uint32_t> size;   // --image-size
    bool checksum = false;               // --checksum: the internal header's checksum
    // --free and --reserve as given; converted into `free` and `reserved` once the whole
    // command line, and so the mapping, is known.
    std::vector<std::string> free_texts;
    std::vector<std::string> reserve_texts;
    std::vector<file_range> free;        // replaces the default free space when not empty
    std::vector<file_range> reserved;    // taken out of the free space
    std::optional<std::uint32_t> free_run_length; // --free-from-base: runs of the fill byte
    bool free_header = false;            // --free-header: the header area is free space too
};

// Applies one of these options; false when its argument is refused (reported).
bool apply_rom_option(rom_settings& settings, int code, const char* argument, diagnostics& diag);

// Converts the ranges under the chosen mapping and checks that the options go together;
// false when the run is to end (reported).
bool finish_rom_settings(rom_settings& settings, diagnostics& diag);

// A number: decimal, or hexadecimal after "$" or "0x"; with `size_suffix` a "K" or "M"
// after it multiplies it by 1024 or 1048576. nullopt for anything else or above 32 bits.
std::optional<std::uint32_t> parse_option_number(const std::string& text, bool size_suffix);

// "START-END", two CPU addresses in hexadecimal ("$" or "0x" optional), END included,
// as the range of file offsets they map to; nullopt when malformed or END maps below START.
std::optional<file_range> parse_cpu_range(const std::string& text, const rom_mapping& mapping);

} // namespace kestrel::linker
