#include "assembler/driver/line_pieces.hpp"

namespace kestrel {

std::size_t read_piece(std::FILE* stream, char* buffer, std::size_t capacity)
{
    if (capacity == 0)
        return 0;
    std::size_t length = 0;
    while (length + 1 < capacity) {
        const int c = getc_unlocked(stream);
        if (c == EOF)
            break;
        buffer[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    buffer[length] = '\0';
    return length;
}

} // namespace kestrel
