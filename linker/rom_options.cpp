/*
 * Turns command-line values into rom_settings in two phases. apply_rom_option takes one option at
 * a time and stores or refuses its value; finish_rom_settings must run once after the last of
 * them. The --free and --reserve ranges wait as text until then, because their file offsets depend
 * on the mapping, which a later --rom-mapping may still change. The number readers share a
 * position in the text: each moves it past what it has read, and its caller decides what may
 * follow.
 */
#include "linker/rom_options.hpp"

#include <getopt.h>

#include <limits>

namespace kestrel::linker {

// An optional argument is taken by getopt_long only in the form --free-from-base=LENGTH; a length
// after a space is treated as a separate argument.
const std::vector<rom_option_row> rom_option_rows{
    {"rom-mapping", required_argument, ROM_MAPPING_OPTION},
    {"image", required_argument, IMAGE_OPTION},
    {"base", required_argument, BASE_OPTION},
    {"fill", required_argument, FILL_OPTION},
    {"image-size", required_argument, IMAGE_SIZE_OPTION},
    {"checksum", no_argument, CHECKSUM_OPTION},
    {"free", required_argument, FREE_OPTION},
    {"reserve", required_argument, RESERVE_OPTION},
    {"free-from-base", optional_argument, FREE_FROM_BASE_OPTION},
    {"free-header", no_argument, FREE_HEADER_OPTION},
};

namespace {

// CPU addresses have 24 bits: a bank byte and a 16-bit address.
constexpr std::uint64_t largest_cpu_address = 0xFFFFFF;

int digit_value(char c, unsigned base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // A digit too large for the base counts as no digit, so in base 10 the text "12a" stops after
    // 12.
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

// Digits of `base` from `at` on, as far as they go; nullopt when there are none or the
// value passes 32 bits. `at` is left after the last digit.
std::optional<std::uint64_t> read_digits(const std::string& text, std::size_t& at, unsigned base)
{
    const std::size_t first = at;
    std::uint64_t value = 0;
    for (; at < text.size() && digit_value(text[at], base) >= 0; ++at) {
        value = value * base + static_cast<unsigned>(digit_value(text[at], base));
        // Tested after every digit, so the value is at most 32 bits wide before each
        // multiplication and the 64-bit arithmetic cannot overflow.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    if (at == first)
        return std::nullopt;
    return value;
}

// Skips a "$" or "0x" in front of a hexadecimal number; true when there was one.
bool skip_hex_prefix(const std::string& text, std::size_t& at)
{
    if (at < text.size() && text[at] == '$') {
        ++at;
        return true;
    }
    // A lone "0" is no prefix and stays to be read as a digit. A lone "0x" is skipped, and
    // read_digits then fails for want of digits.
    if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        at += 2;
        return true;
    }
    return false;
}

std::optional<std::uint32_t> read_cpu_address(const std::string& text, std::size_t& at)
{
    // The answer is not needed, as addresses are hexadecimal either way: "8000", "$8000" and
    // "0x8000" are the same.
    skip_hex_prefix(text, at);
    const std::optional<std::uint64_t> value = read_digits(text, at, 16);
    if (!value || *value > largest_cpu_address)
        return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

bool add_ranges(const std::vector<std::string>& texts, const rom_mapping& mapping, std::vector<file_range>& ranges,
                const char* option, diagnostics& diag)
{
    for (const std::string& text : texts) {
        const std::optional<file_range> range = parse_cpu_range(text, mapping);
        if (!range) {
            report_error(diag, "Error: Bad range '%s' for %s (START-END, CPU addresses in hex)\n", text.c_str(),
                         option);
            return false;
        }
        // Ranges are appended, never replaced, so finishing the same settings twice would list
        // them twice.
        ranges.push_back(*range);
    }
    return true;
}

// Options that only mean something with an image, and those that need a base ROM.
bool options_go_together(const rom_settings& settings, diagnostics& diag)
{
    const bool image = !settings.image_name.empty();
    const char* needs_image = nullptr;
    // Only the first option found is named, even when several lack an image.
    if (!settings.base_name.empty())
        needs_image = "--base";
    else if (settings.checksum)
        needs_image = "--checksum";
    else if (settings.size)
        needs_image = "--image-size";
    else if (settings.free_header)
        needs_image = "--free-header";
    if (needs_image && !image) {
        report_error(diag, "Error: %s needs an image (--image <file>)\n", needs_image);
        return false;
    }
    // As --base itself needs --image, --free-from-base ends up needing both.
    if (settings.free_run_length && settings.base_name.empty()) {
        report_error(diag, "Error: --free-from-base needs a base ROM (--base <file>)\n");
        return false;
    }
    return true;
}

} // namespace

std::optional<std::uint32_t> parse_option_number(const std::string& text, bool size_suffix)
{
    std::size_t at = 0;
    // A leading zero does not mean octal: "010" is ten.
    const unsigned base = skip_hex_prefix(text, at) ? 16 : 10;
    std::optional<std::uint64_t> value = read_digits(text, at, base);
    if (!value)
        return std::nullopt;
    // The suffix counts only as the very last character. "64K" becomes 65536 and "$10K" becomes
    // 16384, while "4Mx" is not shifted and fails the test for leftover text.
    if (size_suffix && at + 1 == text.size() && (text[at] == 'K' || text[at] == 'k' || text[at] == 'M' || text[at] == 'm')) {
        *value <<= (text[at] == 'K' || text[at] == 'k') ? 10 : 20;
        ++at;
    }
    // The range is tested again because the shift can pass 32 bits: "4096M" is 2^32 and is
    // refused.
    if (at != text.size() || *value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<file_range> parse_cpu_range(const std::string& text, const rom_mapping& mapping)
{
    std::size_t at = 0;
    const std::optional<std::uint32_t> start = read_cpu_address(text, at);
    // The dash must follow the first address directly, so spaces around it are refused.
    if (!start || at >= text.size() || text[at] != '-')
        return std::nullopt;
    ++at;
    const std::optional<std::uint32_t> end = read_cpu_address(text, at);
    if (!end || at != text.size())
        return std::nullopt;
    const std::uint32_t first = file_offset_of(mapping, *start);
    const std::uint32_t last = file_offset_of(mapping, *end);
    // The order is judged by file offsets, not by the CPU addresses as typed.
    if (last < first)
        return std::nullopt;
    // END belongs to the range, hence the 1 added. Offsets $8000 and $FFFF give a length of $8000,
    // and equal ends give one byte.
    return file_range{first, last - first + 1};
}

// A refused value is reported and leaves the settings unchanged. When an option is repeated the
// last value wins, except that --free and --reserve collect all of theirs.
bool apply_rom_option(rom_settings& settings, int code, const char* argument, diagnostics& diag)
{
    const std::string text = argument ? argument : "";
    switch (code) {
    case ROM_MAPPING_OPTION:
        if (const std::optional<rom_mapping> mapping = rom_mapping_named(text)) {
            settings.mapping = *mapping;
            return true;
        }
        report_error(diag, "Error: Unknown ROM mapping '%s' (hirom or lorom)\n", text.c_str());
        return false;
    case IMAGE_OPTION:
    case BASE_OPTION:
        if (text.empty()) {
            report_error(diag, "Error: Empty file name for %s\n", code == IMAGE_OPTION ? "--image" : "--base");
            return false;
        }
        (code == IMAGE_OPTION ? settings.image_name : settings.base_name) = text;
        return true;
    case FILL_OPTION: {
        const std::optional<std::uint32_t> fill = parse_option_number(text, false);
        if (!fill || *fill > 0xFF) {
            report_error(diag, "Error: Bad fill byte '%s' (0 to 255, or $00 to $FF)\n", text.c_str());
            return false;
        }
        settings.fill = static_cast<std::uint8_t>(*fill);
        return true;
    }
    case IMAGE_SIZE_OPTION: {
        const std::optional<std::uint32_t> size = parse_option_number(text, true);
        // Zero is refused, while a size equal to the whole mapped image is still accepted.
        if (!size || *size == 0 || *size > rom_image_size(settings.mapping)) {
            report_error(diag, "Error: Bad image size '%s' (1 byte to 4M)\n", text.c_str());
            return false;
        }
        settings.size = size;
        return true;
    }
    case CHECKSUM_OPTION: settings.checksum = true; return true;
    case FREE_OPTION: settings.free_texts.push_back(text); return true;
    case RESERVE_OPTION: settings.reserve_texts.push_back(text); return true;
    case FREE_FROM_BASE_OPTION: {
        // Tests the pointer, not the text: no argument means the default length, but an empty one,
        // as in "--free-from-base=", is a bad number.
        if (!argument) {
            settings.free_run_length = default_free_run_length;
            return true;
        }
        const std::optional<std::uint32_t> length = parse_option_number(text, true);
        if (!length || *length == 0) {
            report_error(diag, "Error: Bad run length '%s' for --free-from-base\n", text.c_str());
            return false;
        }
        settings.free_run_length = length;
        return true;
    }
    case FREE_HEADER_OPTION: settings.free_header = true; return true;
    // A code without a case is accepted and changes nothing, so a new row in rom_option_rows has
    // no effect until it gets a case here.
    default: return true;
    }
}

bool finish_rom_settings(rom_settings& settings, diagnostics& diag)
{
    // The first failure ends the chain, so at most one of these errors is reported.
    return add_ranges(settings.free_texts, settings.mapping, settings.free, "--free", diag) &&
           add_ranges(settings.reserve_texts, settings.mapping, settings.reserved, "--reserve", diag) &&
           options_go_together(settings, diag);
}

} // namespace kestrel::linker
