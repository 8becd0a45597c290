/*
 * Collects message text in a string and moves it to a temporary file when the string grows past a
 * limit. Text enters through hold, called directly or by the stream that open_holding_stream
 * makes, and leaves through replay or open_held_text. Both append the string's remainder to the
 * file before reading, which keeps the order of arrival. The first failure stays in held.error,
 * and text arriving after it is dropped until replay reports the loss.
 */
#include "assembler/driver/held_messages.hpp"

#include "common/temporary_file.hpp"

#include <cerrno>

namespace kestrel {

namespace {

constexpr std::size_t MOST_IN_MEMORY = 1 << 20;
constexpr std::size_t BLOCK_SIZE = 1 << 16;

// Moves what memory holds to the temporary file, making the file first.
void spill(held_messages& held)
{
    if (held.error != 0)
        return;
    if (!held.spill) {
        held.spill = open_temporary_file();
        if (!held.spill) {
            // The text stays in memory when no file can be made, so replay can still print it.
            held.error = errno;
            return;
        }
    }
    // EIO stands in for an errno of 0, because an error of 0 would read as success.
    if (std::fwrite(held.memory.data(), 1, held.memory.size(), held.spill) != held.memory.size())
        held.error = errno != 0 ? errno : EIO;
    held.memory.clear();
}

ssize_t hold_write(void* cookie, const char* data, std::size_t size)
{
    // The full size is returned even when hold drops the text, so stdio does not mark the stream
    // as failed; replay reports the loss instead.
    hold(*static_cast<held_messages*>(cookie), data, size);
    return static_cast<ssize_t>(size);
}

} // namespace

held_messages::~held_messages()
{
    // The file is still owned here only if neither replay nor open_held_text has taken it.
    if (spill)
        std::fclose(spill);
}

void hold(held_messages& held, const char* data, std::size_t size)
{
    if (held.error != 0)
        return; // the temporary file has failed: these are lost, and reported as lost
    held.memory.append(data, size);
    if (held.memory.size() > MOST_IN_MEMORY)
        spill(held);
}

std::FILE* open_holding_stream(held_messages& held)
{
    cookie_io_functions_t functions{};
    functions.write = hold_write;
    return fopencookie(&held, "w", functions);
}

std::FILE* open_held_text(held_messages& held)
{
    // Zero lets the caller tell an empty hold from a stream that could not be made.
    errno = 0;
    if (held.spill) {
        if (!held.memory.empty())
            spill(held);
        std::FILE* file = held.spill;
        if (held.error != 0 || std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
            if (errno == 0)
                errno = held.error != 0 ? held.error : EIO;
            return nullptr;
        }
        // Ownership passes to the caller; keeping the pointer would make the destructor close the
        // file twice.
        held.spill = nullptr;
        return file;
    }
    if (held.memory.empty())
        return nullptr;
    // The stream reads the string's own buffer, so holding more text while it is open could move
    // the buffer from under it.
    return fmemopen(held.memory.data(), held.memory.size(), "r");
}

void replay(held_messages& held, diagnostics& diag)
{
    if (held.spill) {
        if (!held.memory.empty())
            spill(held);
        errno = 0;
        const bool readable = std::fflush(held.spill) == 0 && std::fseek(held.spill, 0, SEEK_SET) == 0;
        if (!readable && held.error == 0)
            held.error = errno != 0 ? errno : EIO;
        char block[BLOCK_SIZE];
        while (readable) {
            const std::size_t n = std::fread(block, 1, sizeof block, held.spill);
            report_text(diag, severity::info, std::string_view(block, n));
            if (n < sizeof block)
                break;
        }
        std::fclose(held.spill);
        held.spill = nullptr;
    }
    report_text(diag, severity::info, held.memory);
    held.memory.clear();
    if (held.error != 0) {
        errno = held.error;
        report_system_error(diag, severity::error, "Error: Messages lost, unable to write a temp file");
        // Cleared so that hold accepts text again.
        held.error = 0;
    }
}

} // namespace kestrel
