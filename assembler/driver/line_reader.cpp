#include "assembler/driver/line_reader.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/line_pieces.hpp"
#include "assembler/driver/source_transforms.hpp"
#include "assembler/driver/statement_splitter.hpp"
#include "assembler/driver/tracked_reading.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/generated_labels.hpp"
#include "assembler/statements/statement_parser.hpp"

namespace kestrel {

namespace {

void read_pieces(piece_reader& reader, object& obj, bool turn_back)
{
    if (obj.ctx.sources.active) {
        read_tracked_pieces(reader, obj, turn_back);
        return;
    }
    open_scope(obj);
    select_segment(obj, segment_id::text);
    char* piece = nullptr;
    while (const std::size_t length = next_piece(reader, piece)) {
        if (turn_back)
            transform_inbound(piece, length);
        // Lines starting with "#" are the preprocessor's file and line markers.
        if (piece[0] == '#')
            continue;
        split_statements(std::string_view(piece, length), obj);
    }
    close_scope(obj);
    end_of_input_file(obj);
}

} // namespace

void read_source(std::FILE* stream, object& obj)
{
    if (stream) {
        piece_reader reader = make_piece_reader(stream);
        read_pieces(reader, obj, false);
    }
}

void read_preprocessed(std::FILE* stream, object& obj)
{
    piece_reader reader = make_piece_reader(stream);
    read_pieces(reader, obj, true);
}

void read_preprocessed_pieces(piece_reader& reader, object& obj)
{
    read_pieces(reader, obj, true);
}

void split_statements(std::string_view line, object& obj)
{
    // Statements are parsed straight from the line: nothing keeps a view of the text
    // beyond the statement, and every name that is stored is copied.
    for_each_statement(line, [&obj, line](std::string_view text) {
        statement_cursor cursor = make_cursor(text);
        cursor.colon_after = separator_after(line, text) == ':';
        assemble_statement(cursor, obj);
    });
}

} // namespace kestrel
