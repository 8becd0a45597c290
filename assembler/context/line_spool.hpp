// The listing's line records as a pass makes them, kept in a compact form: in memory up to
// one block, and beyond that in an anonymous temporary file, so that the memory a run
// takes does not grow with the size of its listing. Read back once, when the final bytes
// are known and the listing is written.
#pragma once

#include "common/diagnostics.hpp"
#include "common/o65_format.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrel {

// One source line's contribution: `length` bytes from `start` in `segment` (none for a
// line that only defined a label). A line whose statements left their bytes in several
// places has one record per place.
struct line_record {
    source_place place;
    segment_id segment = segment_id::text;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// The listing shows this many bytes of a record in a row, and the rest in rows after it.
inline constexpr std::uint32_t LISTED_BYTES_PER_ROW = 8;

// How much of the spool memory holds before it goes to the file, in one write.
inline constexpr std::size_t SPOOL_BLOCK = 1 << 16;

// Short texts met before, each in the slot that a hash of it picks, as the spool's writer
// and its reader both keep them: a text met again is spooled as the number of its slot.
inline constexpr std::size_t SPOOL_TEXT_SLOTS = 2048;
inline constexpr std::size_t SPOOL_SLOT_BYTES = 32; // a slot holds a text shorter than this

struct spool_text_slots {
    std::array<std::uint8_t, SPOOL_TEXT_SLOTS> sizes{}; // 0: empty
    std::array<std::array<char, SPOOL_SLOT_BYTES>, SPOOL_TEXT_SLOTS> texts;
};

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct line_spool {
    bool wanted = false;                            // a listing was asked for
    bool failed = false;                            // the file could not be written (reported)
    bool in_memory = false;                         // no file could be made: memory holds it all
    std::size_t block_limit = SPOOL_BLOCK;          // tests make it small
    std::unique_ptr<std::FILE, file_closer> file;   // made when the first block is full
    std::unique_ptr<char[]> block;                  // encoded records not yet in the file
    std::size_t used = 0;                           // bytes of the block that hold them
    std::uint64_t count = 0;                        // records spooled in this pass
    std::uint64_t rows = 0;                         // the listing rows they make
    std::uint64_t text_bytes = 0;                   // their texts, with the blanks before them
    std::unique_ptr<spool_text_slots> slots;        // made with the block

    // The files the records name, numbered in the order they first appear, with the
    // largest line number of each (the listing pads its place column to the widest).
    std::vector<std::string_view> files;
    std::vector<unsigned long> highest_lines;
    std::unordered_map<const char*, std::uint32_t> file_numbers;

    // Each record is written against the one before it.
    std::uint32_t last_file = UINT32_MAX; // none yet
    const char* last_file_name = nullptr; // its name as the records give it
    unsigned long last_line = 0;
    segment_id last_segment = segment_id::text;
    std::uint32_t last_end = 0;

    std::vector<line_record> line; // the records of the line being assembled
};

} // namespace kestrel
