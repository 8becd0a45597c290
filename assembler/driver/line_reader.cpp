#include "assembler/driver/line_reader.hpp"

#include "assembler/driver/line_pieces.hpp"
#include "assembler/driver/statement_splitter.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/statements/generated_labels.hpp"
#include "assembler/statements/statement_parser.hpp"

#include <string>
#include <vector>

namespace kestrel {

void read_source(std::FILE* stream, object& obj)
{
    if (!stream)
        return;
    open_scope(obj);
    select_segment(obj, segment_id::text);
    std::vector<char> buffer(LINE_BUFFER_SIZE);
    while (const std::size_t length = read_piece(stream, buffer.data(), buffer.size())) {
        // Lines starting with "#" are the preprocessor's file and line markers.
        if (buffer[0] == '#')
            continue;
        split_statements(std::string_view(buffer.data(), length), obj);
    }
    close_scope(obj);
    end_of_input_file(obj);
}

void split_statements(std::string_view line, object& obj)
{
    for_each_statement(line, [&obj](std::string_view text) {
        // The parser gets its own copy of the statement's text.
        const std::string copy(text);
        statement_cursor cursor = make_cursor(copy);
        assemble_statement(cursor, obj);
    });
}

} // namespace kestrel
