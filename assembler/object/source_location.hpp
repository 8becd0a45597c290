// The records of where every source line's bytes went, and the places of references
// that messages name long after their line was read.
#pragma once

#include "assembler/context/source_tracking.hpp"
#include "assembler/object/object.hpp"

#include <string_view>

namespace kestrel {

// The object's state just before a statement, to compare with the state after it.
struct statement_start {
    segment_id segment = segment_id::text;
    std::uint32_t position = 0;
    std::size_t labels = 0;
    std::uint32_t position_moves = 0;
};

statement_start note_statement_start(const object& obj);

// Records what the statement that began at `before` did, as part of the current line
// (with --locations, the line's records in memory run from `line_first` on).
void record_statement(object& obj, const statement_start& before, std::size_t line_first);

// After the line's last statement: its records go to the listing's spool with `line`,
// the line's text.
void finish_line(object& obj, std::string_view line);

// Forgets the records of an earlier pass when a new pass has begun.
void start_recording(source_tracking& sources, bool second_pass);

// The file name as stored once for the run; the view stays valid for the whole run.
std::string_view stored_file_name(source_tracking& sources, std::string_view name);

// The line whose statement emitted the byte at `address` of the segment; null if none.
const source_place* place_of_byte(source_tracking& sources, segment_id segment, std::uint32_t address);

// While it lives, messages name the line that emitted the byte at `address` of `seg`
// (only with --locations; otherwise, or when no line is known, it changes nothing).
class reference_place {
public:
    reference_place(object& obj, const segment& seg, std::uint32_t address);
    ~reference_place();
    reference_place(const reference_place&) = delete;
    reference_place& operator=(const reference_place&) = delete;

private:
    diagnostics& diag_;
    const source_place* saved_;
};

} // namespace kestrel
