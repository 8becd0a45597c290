// Where the assembler is in the original sources: the file and line of the statement
// being assembled (from the preprocessor's line markers), and for every line that
// emitted bytes or defined a label, a record of where its bytes went. Followed only
// when an option needs it (--locations, --listing); otherwise nothing here is touched.
#pragma once

#include "common/diagnostics.hpp"
#include "common/o65_format.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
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
    bool defines_label = false;
    std::uint32_t text_begin = 0; // the line as assembled, in source_tracking::texts
    std::uint32_t text_length = 0;
};

// The texts of the lines, in blocks that never move once made, so that adding a text never
// copies the ones before it; no text straddles two blocks. A text's place is its block's
// number times LINE_TEXT_BLOCK plus its offset in the block.
inline constexpr std::size_t LINE_TEXT_BLOCK = 1 << 20;
struct line_texts {
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t used = LINE_TEXT_BLOCK; // in the last block; full when there is none
};

struct source_tracking {
    bool active = false;       // lines are followed at all
    bool keep_texts = false;   // the listing needs every line's text
    std::string input_name;    // the input being read, as the command line names it
    std::set<std::string, std::less<>> file_names; // every file named by a marker; views point here
    source_place current;      // the line being assembled
    unsigned long next_line = 1;
    bool records_of_second_pass = false; // the pass the records belong to

    std::deque<line_record> records;     // in source order; grows without moving what it holds
    line_texts texts;
    std::vector<std::uint32_t> by_address; // indexes of records with bytes, by segment and start
    std::size_t indexed_records = 0;       // records.size() when by_address was built
};

} // namespace kestrel
