#include "assembler/driver/tracked_reading.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/line_markers.hpp"
#include "assembler/driver/source_transforms.hpp"
#include "assembler/driver/statement_splitter.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/source_location.hpp"
#include "assembler/statements/generated_labels.hpp"
#include "assembler/statements/statement_parser.hpp"

namespace kestrel {

namespace {

void assemble_line(std::string_view line, object& obj)
{
    // Taken before the first statement, so that every statement of the line is recorded with the
    // same starting index.
    const std::size_t line_first = obj.ctx.sources.records.size();
    for_each_statement(line, [&](std::string_view text) {
        const statement_start before = note_statement_start(obj);
        statement_cursor cursor = make_cursor(text);
        cursor.colon_after = separator_after(line, text) == ':';
        assemble_statement(cursor, obj);
        record_statement(obj, before, line_first);
    });
    finish_line(obj, line);
}

// The same for the listing alone: the line is followed as one run of bytes until one of
// its statements switches the segment or moves the position, which nearly none does.
void assemble_listed_line(std::string_view line, object& obj)
{
    line_run run = start_line_run(obj);
    bool in_run = true;
    for_each_statement(line, [&](std::string_view text) {
        const statement_start before = in_run ? run_statement_start(obj, run) : note_statement_start(obj);
        statement_cursor cursor = make_cursor(text);
        cursor.colon_after = separator_after(line, text) == ':';
        assemble_statement(cursor, obj);
        if (!in_run)
            record_statement(obj, before, 0);
        else if (!continue_line_run(obj, run, before)) {
            leave_line_run(obj, run, before);
            in_run = false;
        }
    });
    if (in_run)
        finish_line_run(obj, run, line);
    else
        finish_line(obj, line);
}

} // namespace

void read_tracked_pieces(piece_reader& reader, object& obj, bool turn_back)
{
    assembler_context& ctx = obj.ctx;
    source_tracking& sources = ctx.sources;
    start_recording(sources, ctx.settings.second_pass);
    const std::string_view input = sources.input_name.empty() || sources.input_name == "-"
                                       ? std::string_view("<stdin>")
                                       : std::string_view(sources.input_name);
    sources.current = {stored_file_name(sources, input), 1};
    sources.next_line = 1;
    const source_place* saved = ctx.diag.place;
    if (ctx.settings.features.locations)
        ctx.diag.place = &sources.current;

    const bool listing_only = sources.listing.wanted && !sources.keep_places;
    open_scope(obj);
    select_segment(obj, segment_id::text);
    line_marker marker;
    char* piece = nullptr;
    while (const std::size_t length = next_piece(reader, piece)) {
        // Only the preprocessor writes a "#" here: the source's own are still hidden.
        if (piece[0] == '#' && parse_line_marker(std::string_view(piece, length), marker)) {
            sources.current.file = stored_file_name(sources, marker.file);
            sources.next_line = marker.line;
            sources.current.line = marker.line; // what the end of the file is reported at
            continue;
        }
        sources.current.line = sources.next_line;
        if (piece[length - 1] == '\n')
            ++sources.next_line;
        if (turn_back)
            transform_inbound(piece, length);
        if (piece[0] == '#')
            continue;
        if (listing_only)
            assemble_listed_line(std::string_view(piece, length), obj);
        else
            assemble_line(std::string_view(piece, length), obj);
    }
    // The messages of the end of the file name its last line.
    close_scope(obj);
    end_of_input_file(obj);
    ctx.diag.place = saved;
}

} // namespace kestrel
