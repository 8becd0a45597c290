// The reversible text transform around the C preprocessor. On the way out, ";" comments
// become "//" comments and every "#" that does not start a preprocessor directive is
// hidden as the escape byte; on the way in, the escape byte becomes "#" again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

// Stands for a "#" the preprocessor must not see.
inline constexpr char ESCAPE_BYTE = 1;

// Defines the operator words and restarts the line numbering before every source.
inline constexpr std::string_view prelude = "#define shl <<\n"
                                            "#define shr >>\n"
                                            "#define or |\n"
                                            "#define xor ^\n"
                                            "#define not ~\n"
                                            "#line 1\n";

// The most the outbound form of a text can grow to: each ";" becomes "//".
inline constexpr std::size_t OUTBOUND_GROWTH = 2;

// Writes the outbound form of `pieces` to `out`, which has room for OUTBOUND_GROWTH times
// its size, and returns its length. `pieces` is a run of whole pieces as line_pieces cuts
// them (a line, or a cut of at most LINE_BUFFER_SIZE - 1 characters of a longer one), and
// each piece is transformed as a line of its own.
std::size_t transform_outbound(std::string_view pieces, char* out);

// Appends the outbound form of `pieces` (as above) to `out`.
void transform_outbound(std::string_view pieces, std::string& out);

// Turns every escape byte of the buffer back into "#", in place.
void transform_inbound(char* text, std::size_t length);

} // namespace kestrel
