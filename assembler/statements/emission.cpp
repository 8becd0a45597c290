#include "assembler/statements/candidates.hpp"

#include "assembler/context/assembler_context.hpp"
#include "assembler/expr/expression_settling.hpp"
#include "assembler/object/labels.hpp"
#include "assembler/object/object.hpp"
#include "assembler/object/references.hpp"

#include <array>
#include <string>

namespace kestrel {

namespace {

// How the bytes of a reference type are cut from the value.
struct byte_layout {
    ref_type type;
    unsigned count; // bytes emitted, low byte first
    unsigned shift; // bit position of the first byte
    bool zero;      // relative placeholders: the bytes are always 0
};

constexpr std::array<byte_layout, 7> byte_layouts{{
    {'<', 1, 0, false},
    {'>', 1, 8, false},
    {'^', 1, 16, false},
    {'!', 2, 0, false},
    {'@', 3, 0, false},
    {REF_SHORT_RELATIVE, 1, 0, true},
    {REF_NEAR_RELATIVE, 2, 0, true},
}};

const byte_layout* layout_of(ref_type type)
{
    for (const byte_layout& layout : byte_layouts)
        if (layout.type == type)
            return &layout;
    return nullptr;
}

ref_type type_from_size(unsigned size)
{
    switch (size) {
    case 1: return '<';
    case 2: return '!';
    case 3: return '@';
    default: return 0;
    }
}

// What an operand names: a constant (no label), a label, a label plus a constant, or
// an expression of labels that is settled once they are known.
struct operand_reading {
    const std::string* label = nullptr;
    std::int32_t addend = 0;
    bool expression = false;
};

bool is_label_plus_constant(const sum_group& sum)
{
    return sum.terms.size() == 2 && sum.terms[1].node && sum.terms[1].node->is_const() && !sum.terms[0].negative
        && dynamic_cast<const expr_label*>(sum.terms[0].node.get());
}

// The constant term's value with its sign. Negating a sum flips the signs of its terms,
// so after -(-a-1) the constant is a subtracted -1: the addend is +1, and the reference's
// value stays the expression's value.
std::int32_t constant_term_value(const term& constant)
{
    const auto bits = static_cast<std::uint32_t>(constant.node->get_const());
    return static_cast<std::int32_t>(constant.negative ? 0u - bits : bits);
}

bool read_operand(const expression* tree, operand_reading& reading, diagnostics& diag)
{
    if (!tree) {
        report_error(diag, "Invalid parameter (not a label/const/label+const): '%s'\n", "(nil)");
        return false;
    }
    if (tree->is_const()) {
        reading.addend = tree->get_const();
        return true;
    }
    if (const auto* label = dynamic_cast<const expr_label*>(tree)) {
        reading.label = &label->name;
        return true;
    }
    const auto* sum = dynamic_cast<const sum_group*>(tree);
    if (sum && is_label_plus_constant(*sum)) {
        reading.label = &static_cast<const expr_label&>(*sum->terms[0].node).name;
        reading.addend = constant_term_value(sum->terms[1]);
        return true;
    }
    reading.expression = true;
    return true;
}

// The bytes of an operand of `size` bytes whose reference type is `prefix` (0: by size).
void emit_value(object& obj, unsigned size, char prefix, const expr_ptr& tree, bool fixed_reach = false)
{
    operand_reading reading;
    if (!read_operand(tree.get(), reading, obj.ctx.diag))
        return;
    const ref_type type = prefix != 0 ? prefix : type_from_size(size);
    const byte_layout* layout = layout_of(type);
    std::int32_t value = reading.addend;
    if (reading.expression) {
        add_expression_reference(obj, type, tree);
    } else if (reading.label) {
        add_reference(obj, type, *reading.label, value, fixed_reach);
        value = 0;
    } else if (type == REF_SHORT_RELATIVE || type == REF_NEAR_RELATIVE) {
        report_error(obj.ctx.diag, "Error: Relative target must not be a constant\n");
    }
    if (!layout)
        return;
    for (unsigned i = 0; i < layout->count; ++i) {
        // Arithmetic shift: the sign of the value is kept, so "^" of -1 is $FF.
        const std::int32_t shifted = value >> (layout->shift + 8 * i);
        emit_byte(obj, layout->zero ? 0 : static_cast<std::uint8_t>(shifted & 0xFF));
    }
    // One byte of the value in a 16-bit immediate ("lda #<x" with a 16-bit accumulator):
    // the byte, then 0.
    for (unsigned i = layout->count; i < size; ++i)
        emit_byte(obj, 0);
}

void emit_item(object& obj, const encoding_item& item)
{
    emit_value(obj, item.size, item.value.prefix, item.value.tree, item.fixed_reach);
}

} // namespace

void emit_candidate(object& obj, const candidate& chosen)
{
    define_position_label(obj);
    for (const encoding_item& item : chosen.items)
        emit_item(obj, item);
}

void emit_operand(object& obj, unsigned size, const operand& value)
{
    emit_value(obj, size, value.prefix, value.tree);
}

void emit_opcode(object& obj, std::uint8_t opcode, const addressing_mode& mode, const operand& op1, const operand& op2,
                 const width_flags& widths)
{
    define_position_label(obj);
    emit_byte(obj, opcode); // the item of a constant byte: '<' keeps the low byte
    if (const unsigned size = param_size(mode.slot1, widths)) {
        const char prefix = mode.slot1 == param_kind::rel8    ? REF_SHORT_RELATIVE
                            : mode.slot1 == param_kind::rel16 ? REF_NEAR_RELATIVE
                                                              : op1.prefix;
        emit_value(obj, size, prefix, op1.tree);
    }
    if (const unsigned size = param_size(mode.slot2, widths))
        emit_operand(obj, size, op2);
}

void emit_chosen(object& obj, candidate& chosen)
{
    // A candidate without items (an empty data list, ".nop 0") emits nothing and is
    // never the branch that a jump mark asks for.
    if (!chosen.items.empty() && has_jump_mark(obj))
        lengthen_branch(chosen, obj.ctx.diag);
    emit_candidate(obj, chosen);
}

void emit_best_candidate(object& obj, candidate_list& list)
{
    if (!list.empty())
        emit_chosen(obj, list[choose_candidate(list)]);
}

} // namespace kestrel
