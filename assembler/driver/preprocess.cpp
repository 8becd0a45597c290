#include "assembler/driver/preprocess.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/held_messages.hpp"
#include "assembler/driver/line_pieces.hpp"
#include "assembler/driver/line_reader.hpp"
#include "assembler/driver/preprocessor_arguments.hpp"
#include "assembler/driver/round_trip.hpp"
#include "assembler/driver/source_transforms.hpp"
#include "assembler/object/object.hpp"
#include "common/temporary_file.hpp"

#include <cerrno>
#include <string>
#include <sys/wait.h>

namespace kestrel {

namespace {

constexpr std::size_t OUTPUT_CHUNK = 1 << 16;

constexpr const char* CREATE_FAILED = "Error: Unable to create a temp file";
constexpr const char* WRITE_FAILED = "Error: Unable to write a temp file";
constexpr const char* READ_FAILED = "Error: Unable to read a temp file";

bool write_all(std::FILE* destination, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), destination) == text.size();
}


// Pushes a temporary file's writes out and goes back to its start; false (reported) when
// either fails, so that nothing reads a text cut short.
bool rewind_checked(assembler_context& ctx, std::FILE* file)
{
    errno = 0;
    if (std::fflush(file) == 0 && !std::ferror(file) && std::fseek(file, 0, SEEK_SET) == 0)
        return true;
    report_reason(ctx, WRITE_FAILED, errno != 0 ? errno : EIO);
    return false;
}

// The prelude, then the outbound form of every line of `input`, written in large blocks
// and rewound. False (reported) when the input could not be read or the file not written.
bool write_preprocessor_input(assembler_context& ctx, const source_input& input, std::FILE* destination)
{
    std::string out = source_prelude(ctx);
    out.reserve(OUTPUT_CHUNK + 2 * LINE_BUFFER_SIZE);
    piece_reader reader = make_piece_reader(input.stream);
    char* piece = nullptr;
    while (const std::size_t length = next_piece(reader, piece)) {
        transform_outbound(std::string_view(piece, length), out);
        if (out.size() >= OUTPUT_CHUNK) {
            if (!write_all(destination, out)) {
                report_system_error(ctx.diag, severity::error, WRITE_FAILED);
                return false;
            }
            out.clear();
        }
    }
    if (reader.error != 0) {
        report_reason(ctx, input.name.c_str(), reader.error);
        return false;
    }
    if (!write_all(destination, out)) {
        report_system_error(ctx.diag, severity::error, WRITE_FAILED);
        return false;
    }
    return rewind_checked(ctx, destination);
}

} // namespace

std::FILE* temporary_or_report(assembler_context& ctx)
{
    std::FILE* file = open_temporary_file();
    if (!file)
        report_system_error(ctx.diag, severity::error, CREATE_FAILED);
    return file;
}

std::FILE* preprocessor_input(assembler_context& ctx, const source_input& input)
{
    std::FILE* source = temporary_or_report(ctx);
    if (source && !write_preprocessor_input(ctx, input, source)) {
        std::fclose(source);
        return nullptr;
    }
    return source;
}

void check_preprocessor_status(assembler_context& ctx, int status)
{
    if (WIFSIGNALED(status)) {
        // Among many inputs the line has to say whose preprocessor it was.
        const std::string& name = ctx.sources.input_name;
        report_error(ctx.diag, "Error: The preprocessor was ended by signal %d while preprocessing %s\n",
                     WTERMSIG(status), name.empty() || name == "-" ? "<stdin>" : name.c_str());
    }
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        report_text(ctx.diag, severity::error, "");
}

namespace {

// Copies every block `reader` has to `destination`; false (reported) when it could not
// take them all.
bool copy_blocks(assembler_context& ctx, piece_reader& reader, std::FILE* destination)
{
    char* block = nullptr;
    bool written = true;
    while (const std::size_t length = next_block(reader, block))
        written = written && std::fwrite(block, 1, length, destination) == length;
    if (!written)
        report_system_error(ctx.diag, severity::error, WRITE_FAILED);
    return written;
}

// Copies everything `held` holds to `destination`; false (reported) when it could not.
bool copy_held(assembler_context& ctx, held_messages& held, std::FILE* destination)
{
    errno = 0;
    std::FILE* text = open_held_text(held);
    if (!text) {
        if (errno == 0)
            return true;
        report_system_error(ctx.diag, severity::error, READ_FAILED);
        return false;
    }
    piece_reader reader = make_piece_reader(text);
    const bool written = copy_blocks(ctx, reader, destination);
    std::fclose(text);
    return written;
}

// Reads the preprocessor's whole output (what came while its input was fed first) into
// `preprocessed`; false (reported) when the file could not take it.
bool collect_output(assembler_context& ctx, round_trip& trip, std::FILE* preprocessed)
{
    if (!copy_held(ctx, trip.early, preprocessed))
        return false;
    piece_reader reader = text_reader(trip);
    return copy_blocks(ctx, reader, preprocessed);
}

// The inbound transform works byte by byte, so the text is copied block by block.
void copy_back(assembler_context& ctx, std::FILE* preprocessed, std::FILE* destination)
{
    piece_reader reader = make_piece_reader(preprocessed);
    char* block = nullptr;
    while (const std::size_t length = next_block(reader, block)) {
        transform_inbound(block, length);
        std::fwrite(block, 1, length, destination);
    }
    if (reader.error != 0)
        report_reason(ctx, READ_FAILED, reader.error);
}

} // namespace

// The input is fed to the preprocessor while it is read; the preprocessor's output is
// collected in a temporary file while its messages are held. Once it has ended, its
// messages come first, then its text, turned back.
void preprocess_source(assembler_context& ctx, const source_input& input, std::FILE* destination)
{
    std::FILE* preprocessed = temporary_or_report(ctx);
    if (!preprocessed)
        return;
    round_trip trip;
    if (begin_round_trip(ctx, input, trip) != trip_start::running) {
        std::fclose(preprocessed);
        return;
    }
    const bool collected = collect_output(ctx, trip, preprocessed);
    finish_round_trip(ctx, trip);
    if (collected && rewind_checked(ctx, preprocessed))
        copy_back(ctx, preprocessed, destination);
    std::fclose(preprocessed);
}

// The preprocessor starts at once and is fed the input as it is read; its output is
// assembled while it is still writing it, so that all of it runs at once. Its messages
// and ours are held back and written when it has ended, in the order a run that waited
// for it would give: its messages first. A source whose preprocessor could not start is
// read as an empty text; one that could not be read contributes nothing.
void assemble_source(const source_input& input, object& obj)
{
    round_trip trip;
    switch (begin_round_trip(obj.ctx, input, trip)) {
    case trip_start::unreadable: return;
    case trip_start::not_started: read_preprocessed(nullptr, obj); return;
    case trip_start::running: assemble_round_trip(trip, obj); return;
    }
}

} // namespace kestrel
