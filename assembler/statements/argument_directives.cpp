/*
 * Looks a directive's word up in a small table and hands the cursor to the matching handler.
 */
#include "assembler/statements/argument_directives.hpp"

#include "assembler/statements/binary_include.hpp"
#include "assembler/statements/space_directives.hpp"

#include <array>

namespace kestrel {

namespace {

struct argument_directive {
    std::string_view name;
    void (*assemble)(statement_cursor&, object&, std::string_view);
};

// The size must match the rows: a larger one would add rows with a null handler.
constexpr std::array<argument_directive, 3> argument_directives{{
    {".align", assemble_align},
    {".incbin", assemble_binary_include},
    {".res", assemble_reserve},
}};

} // namespace

bool assemble_argument_directive(std::string_view word, statement_cursor& cursor, object& obj)
{
    for (const argument_directive& directive : argument_directives) {
        if (directive.name == word) {
            directive.assemble(cursor, obj, word);
            // Means only that the word was known: handlers return nothing, so a failure doesn't
            // show here.
            return true;
        }
    }
    return false;
}

} // namespace kestrel
