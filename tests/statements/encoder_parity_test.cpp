// The fast emission path (emit_opcode, column_shape) and the general one
// (emit_candidate of opcode_candidate, shape_of) must give the same bytes, references,
// messages and choice for every opcode column: the first is taken when no jump mark is
// set, the second when one is, and a difference would make the bytes of a program
// depend on whether another branch of it needed lengthening.
#include "tests/object/object_fixture.hpp"
#include "assembler/statements/candidates.hpp"
#include "assembler/statements/opcode_table.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kestrel {
namespace {

struct operand_form {
    const char* name;
    char prefix;
    expr_ptr (*tree)();
};

node_ptr label_node(const char* name)
{
    return std::make_unique<expr_label>(name);
}

node_ptr number_node(std::int32_t value)
{
    return std::make_unique<expr_number>(value);
}

// Every kind of operand the emitters tell apart: constants of each width and sign,
// labels, label plus constant, the malformed sums and other trees, and no tree at all.
const std::vector<operand_form>& operand_forms()
{
    static const std::vector<operand_form> forms = [] {
        std::vector<operand_form> list;
        const std::vector<std::pair<const char*, expr_ptr (*)()>> trees{
            {"byte", [] { return make_tree<expr_number>(0x12); }},
            {"word", [] { return make_tree<expr_number>(0x1234); }},
            {"long", [] { return make_tree<expr_number>(0x123456); }},
            {"minus one", [] { return make_tree<expr_number>(-1); }},
            {"label", [] { return make_tree<expr_label>("target"); }},
            {"label plus 2", [] { return share_tree(std::make_unique<sum_group>(label_node("t"), number_node(2), false)); }},
            {"label minus label",
             [] { return share_tree(std::make_unique<sum_group>(label_node("a"), label_node("b"), true)); }},
            {"negated label plus 1",
             [] {
                 auto sum = std::make_unique<sum_group>(label_node("a"), number_node(1), false);
                 sum->terms[0].negative = true;
                 return share_tree(std::move(sum));
             }},
            {"product", [] { return share_tree(std::make_unique<expr_mul>(label_node("a"), number_node(2))); }},
            {"no tree", [] { return expr_ptr(); }},
        };
        for (const auto& [name, tree] : trees)
            for (const char prefix : {'\0', '<', '>', '^', '!', '@'})
                list.push_back(operand_form{name, prefix, tree});
        return list;
    }();
    return forms;
}

// Everything an emission leaves behind, as text that a failure can show.
std::string emitted(testing::object_fixture& f)
{
    std::string text;
    const segment& text_segment = segment_of(f.obj, segment_id::text);
    char buffer[96];
    for (const std::uint8_t byte : flatten(text_segment.content)) {
        std::snprintf(buffer, sizeof buffer, "%02X ", byte);
        text += buffer;
    }
    for (const external& ref : text_segment.externals) {
        std::snprintf(buffer, sizeof buffer, "| ref %u type %d addend %d reach %d ", ref.address, ref.type,
                      ref.addend, ref.fixed_reach);
        text += buffer;
        text += f.obj.symbols.name(ref.name);
    }
    return text + "| " + f.take_messages();
}

bool same_shape(const candidate_shape& a, const candidate_shape& b)
{
    return a.exact == b.exact && a.total_size == b.total_size && a.distance_from_words == b.distance_from_words;
}

TEST(EncoderParity, FastAndGeneralPathsAgreeOnEveryColumnWidthOperandAndMatch)
{
    const std::vector<operand_form>& forms = operand_forms();
    const operand_form none_form{"none", 0, [] { return expr_ptr(); }};
    std::size_t combinations = 0;
    for (const opcode_row& row : opcode_table) {
        for (std::size_t column = 0; column < mode_count; ++column) {
            const std::string_view code = column_code(row, column);
            if (!opcode_table_checks::is_hex(code[0]) || !opcode_table_checks::is_hex(code[1]))
                continue;
            const auto opcode = static_cast<std::uint8_t>(std::stoul(std::string(code), nullptr, 16));
            const addressing_mode& mode = mode_table[column];
            // Only a two-slot mode reads a second operand; the others get every form for
            // the first and none for the second.
            const bool two_slots = mode.slot2 != param_kind::none;
            for (const bool a_wide : {false, true}) {
                for (const bool x_wide : {false, true}) {
                    const width_flags widths{a_wide, x_wide};
                    for (const operand_form& first : forms) {
                        for (const operand_form& second : two_slots ? forms : std::vector<operand_form>{none_form}) {
                            for (const match_result match : {match_result::exact, match_result::possible}) {
                                const operand op1{first.prefix, first.tree()};
                                const operand op2{second.prefix, second.tree()};
                                SCOPED_TRACE(std::string(row.name) + " column " + std::to_string(column) + " a_wide " +
                                             std::to_string(a_wide) + " x_wide " + std::to_string(x_wide) + " op1 " +
                                             first.name + " prefix " + std::to_string(first.prefix) + " op2 " +
                                             second.name + " prefix " + std::to_string(second.prefix) + " exact " +
                                             std::to_string(match == match_result::exact));
                                testing::object_fixture fast;
                                testing::object_fixture general;
                                emit_opcode(fast.obj, opcode, mode, op1, op2, widths);
                                const candidate built = opcode_candidate(opcode, mode, op1, op2, match, widths);
                                emit_candidate(general.obj, built);
                                ASSERT_EQ(emitted(fast), emitted(general));
                                ASSERT_TRUE(same_shape(column_shape(mode, match, widths), shape_of(built)));
                                ++combinations;
                            }
                        }
                    }
                }
            }
        }
    }
    // Every opcode column of the table was reached (the count grows with the table).
    EXPECT_GT(combinations, 25000u);
}

} // namespace
} // namespace kestrel
