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

// Appends the outbound form of one line (or piece of a line) to `out`.
void transform_outbound(std::string_view line, std::string& out);

// Turns every escape byte of the buffer back into "#", in place.
void transform_inbound(char* text, std::size_t length);

} // namespace kestrel
