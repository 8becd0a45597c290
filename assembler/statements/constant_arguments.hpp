// The comma-separated constant arguments of a directive that reads its own arguments.
#pragma once

#include "assembler/expr/statement_cursor.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrel {

struct object;

struct constant_arguments {
    std::array<std::int32_t, 2> values{};
    std::size_t count = 0;
};

// Reads `least` to `most` (at most 2) constant expressions up to the end of the
// statement, each after a comma (the first one too when `comma_first`), and evaluates
// them. False, with nothing to do for the directive, when the text does not fit
// (reported as an invalid parameter, quoting the text from `arguments_start`) or a
// value could not be evaluated (reported by the evaluation).
bool read_constant_arguments(statement_cursor& cursor, object& obj, std::string_view word,
                             std::size_t arguments_start, bool comma_first, std::size_t least, std::size_t most,
                             constant_arguments& out);

// The invalid-parameter message for the directive `word`, quoting its arguments.
void report_invalid_arguments(const statement_cursor& cursor, object& obj, std::string_view word,
                              std::size_t arguments_start);

} // namespace kestrel
