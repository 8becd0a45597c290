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

// With the listing alone (no --locations) a line is followed as one run of bytes from
// where it began, as long as none of its statements switches the segment or moves the
// position: such a line is one record, and its statements need none of their own.
struct line_run {
    segment_id segment = segment_id::text;
    const std::uint32_t* position = nullptr; // the segment's position, which the run follows
    std::uint32_t start = 0;                 // the position where the line began
    std::uint32_t position_moves = 0;        // obj.position_moves then
    bool labels_defined = false;             // by the statements of the run
};

inline line_run start_line_run(const object& obj)
{
    const std::uint32_t& position = segment_of(obj, obj.current_segment).position;
    return {obj.current_segment, &position, position, obj.position_moves, false};
}

// The state before the next statement of the run.
inline statement_start run_statement_start(const object& obj, const line_run& run)
{
    return {run.segment, *run.position, obj.symbols.defined_count, run.position_moves};
}

// After a statement of the run that began at `before`: true when the run goes on. False
// when the statement switched the segment or moved the position: then leave_line_run.
inline bool continue_line_run(const object& obj, line_run& run, const statement_start& before)
{
    if (obj.current_segment != run.segment || obj.position_moves != run.position_moves)
        return false;
    run.labels_defined |= obj.symbols.defined_count > before.labels;
    return true;
}

// The run's statements before the one that began at `before` become the line's first
// record, and that one and the rest of the line are recorded by record_statement.
void leave_line_run(object& obj, const line_run& run, const statement_start& before);

// After the last statement of a line that stayed a run: its record goes to the listing's
// spool with `line`, the line's text.
void finish_line_run(object& obj, const line_run& run, std::string_view line);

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
