// Values, constness, printed forms and destruction of the expression nodes.
#include "assembler/expr/expression.hpp"

#include <climits>

namespace kestrel {

namespace {

// A missing node counts as 0, and const_of treats it as constant, so callers need no null check of
// their own.
std::int32_t value_of(const node_ptr& node)
{
    return node ? node->get_const() : 0;
}

bool const_of(const node_ptr& node)
{
    return !node || node->is_const();
}

// Arithmetic is done on unsigned values, which wrap modulo 2^32 where signed overflow would be
// undefined, and is brought back to signed here.
std::int32_t wrap(std::uint32_t bits)
{
    return static_cast<std::int32_t>(bits);
}

std::uint32_t bits_of(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

// Digits come out lowest first and are then written in reverse: 0x2A is stored as A, 2 and printed
// as "2A". The loop body runs at least once, so zero prints as "0"; eight digits are enough for 32
// bits.
void append_hex(std::string& out, std::uint32_t bits)
{
    char digits[8];
    int count = 0;
    do {
        digits[count++] = "0123456789ABCDEF"[bits & 0xF];
        bits >>= 4;
    } while (bits != 0);
    while (count > 0)
        out += digits[--count];
}

bool has_grandchildren(expression& node)
{
    for (std::size_t i = 0; i < node.child_count(); ++i) {
        const node_ptr* slot = node.child_slot(i);
        if (slot && *slot && (*slot)->child_count() > 0)
            return true;
    }
    return false;
}

// The slots left behind are empty, so the node's own destructor finds nothing more to take apart.
void move_children(expression& node, std::vector<node_ptr>& out)
{
    for (std::size_t i = 0; i < node.child_count(); ++i) {
        node_ptr* slot = node.child_slot(i);
        if (slot && *slot)
            out.push_back(std::move(*slot));
    }
}

// Called by the destructors of nodes with children: takes the subtree apart with a
// work list, so each node is destroyed after its children were moved out of it and
// no destructor recurses. Children that are leaves are destroyed by the members.
void dismantle(expression& node)
{
    // Small nodes need no work list. A node emptied by the loop below also returns here when its
    // own destructor calls this function again.
    if (!has_grandchildren(node))
        return;
    std::vector<node_ptr> work;
    move_children(node, work);
    while (!work.empty()) {
        // Destroyed at the end of each turn, after its children have moved to the list, so the
        // nesting of destructors does not grow with the depth of the tree.
        node_ptr next = std::move(work.back());
        work.pop_back();
        move_children(*next, work);
    }
}

} // namespace

const expression* expression::child(std::size_t index) const
{
    // child_slot gives mutable access for simplification; reading through it is safe.
    const node_ptr* slot = const_cast<expression*>(this)->child_slot(index);
    return slot ? slot->get() : nullptr;
}

// Piece i of a node is printed before child i and the last piece after the last child. A binary
// node thus gives "(", its left side, the operator, its right side and ")", as in "($1 or $2)".
// The explicit stack keeps deep trees from using up the call stack.
std::string dump_tree(const expression& root)
{
    struct frame {
        const expression* node;
        std::size_t next;
    };
    std::string out;
    std::vector<frame> stack{{&root, 0}};
    while (!stack.empty()) {
        const expression* node = stack.back().node;
        // Advanced before any push, since push_back can move the frames. A missing child pushes
        // nothing, and the next turn goes on with the node's following piece.
        const std::size_t index = stack.back().next++;
        node->dump_piece(out, index);
        if (index >= node->child_count())
            stack.pop_back();
        else if (const expression* child = node->child(index))
            stack.push_back({child, 0});
    }
    return out;
}

// Division by zero gives 0. INT32_MIN / -1 does not fit in 32 bits and would be undefined, so it
// gives the wrapped result. Other quotients are cut toward zero: -7 / 2 is -3.
std::int32_t safe_divide(std::int32_t l, std::int32_t r)
{
    if (r == 0)
        return 0;
    if (l == INT32_MIN && r == -1)
        return INT32_MIN;
    return l / r;
}

// --- numbers ---

std::string expr_number::dump() const
{
    std::string out;
    dump_piece(out, 0);
    return out;
}

void expr_number::dump_piece(std::string& out, std::size_t) const
{
    // The magnitude is formed unsigned, so INT32_MIN prints as "$-80000000"; -16 prints as "$-10".
    if (value < 0) {
        out += "$-";
        append_hex(out, 0u - bits_of(value));
    } else {
        out += '$';
        append_hex(out, bits_of(value));
    }
}

// --- unary nodes ---

expr_unary::~expr_unary()
{
    dismantle(*this);
}

// A chain of negations and complements is followed with a loop, as only the operand at its end
// decides the answer.
bool expr_unary::is_const() const
{
    const expression* node = operand.get();
    while (node && (node->kind() == node_kind::negate || node->kind() == node_kind::bitnot))
        node = static_cast<const expr_unary*>(node)->operand.get();
    return !node || node->is_const();
}

std::int32_t expr_negate::get_const() const
{
    return wrap(0u - bits_of(value_of(operand)));
}

std::string expr_negate::dump() const
{
    return dump_tree(*this);
}

void expr_negate::dump_piece(std::string& out, std::size_t index) const
{
    out += index == 0 ? "-(" : ")";
}

std::int32_t expr_bitnot::get_const() const
{
    return ~value_of(operand);
}

std::string expr_bitnot::dump() const
{
    return dump_tree(*this);
}

void expr_bitnot::dump_piece(std::string& out, std::size_t index) const
{
    out += index == 0 ? "not(" : ")";
}

// --- binary nodes ---

expr_binary::~expr_binary()
{
    dismantle(*this);
}

// Goes down the left operands with a loop and checks each right operand on the way; one right
// operand that is not constant settles the answer.
bool expr_binary::is_const() const
{
    const expression* node = this;
    while (node && node->kind() == node_kind::binary) {
        const auto* binary = static_cast<const expr_binary*>(node);
        if (!const_of(binary->right))
            return false;
        node = binary->left.get();
    }
    return !node || node->is_const();
}

std::int32_t expr_binary::spine_value() const
{
    // With no binary node on the left there is no chain to follow, and the vector is avoided.
    if (!left || left->kind() != node_kind::binary)
        return apply(value_of(left), value_of(right));
    std::vector<const expr_binary*> spine;
    const expr_binary* node = this;
    for (;;) {
        spine.push_back(node);
        if (!node->left || node->left->kind() != node_kind::binary)
            break;
        node = static_cast<const expr_binary*>(node->left.get());
    }
    // The chain was gathered from the top down and is evaluated from the bottom up, each node
    // applying its own operator. For (2*3) shl 4 the list holds shl, then the product: 2*3 gives
    // 6, and 6 shl 4 gives 96.
    std::int32_t value = value_of(spine.back()->left);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it)
        value = (*it)->apply(value, value_of((*it)->right));
    return value;
}

void expr_binary::dump_piece(std::string& out, std::size_t index) const
{
    out += index == 0 ? "(" : index == 1 ? operator_text() : ")";
}

// Defines the members that differ only in class name and operator text; each class's apply is
// written out separately below.
#define KESTREL_BINARY_COMMON(class_name, text)                                                              \
    std::int32_t class_name::get_const() const { return spine_value(); }                                     \
    std::string class_name::dump() const { return dump_tree(*this); }                                        \
    const char* class_name::operator_text() const { return text; }

KESTREL_BINARY_COMMON(expr_bitor, " or ")
KESTREL_BINARY_COMMON(expr_bitand, " and ")
KESTREL_BINARY_COMMON(expr_bitxor, " xor ")
KESTREL_BINARY_COMMON(expr_mul, "*")
KESTREL_BINARY_COMMON(expr_div, "/")
KESTREL_BINARY_COMMON(expr_shl, " shl ")
KESTREL_BINARY_COMMON(expr_shr, " shr ")

#undef KESTREL_BINARY_COMMON

std::int32_t expr_bitor::apply(std::int32_t l, std::int32_t r) const { return l | r; }
std::int32_t expr_bitand::apply(std::int32_t l, std::int32_t r) const { return l & r; }
std::int32_t expr_bitxor::apply(std::int32_t l, std::int32_t r) const { return l ^ r; }
// The product keeps its low 32 bits: 0x10000 * 0x10000 gives 0.
std::int32_t expr_mul::apply(std::int32_t l, std::int32_t r) const { return wrap(bits_of(l) * bits_of(r)); }
std::int32_t expr_div::apply(std::int32_t l, std::int32_t r) const { return safe_divide(l, r); }

std::int32_t expr_shl::apply(std::int32_t l, std::int32_t r) const
{
    // Only the low five bits of the count are used, because shifting by 32 or more is undefined: a
    // count of 32 leaves the value as it is, and -1 shifts by 31.
    return wrap(bits_of(l) << (bits_of(r) & 31));
}

std::int32_t expr_shr::apply(std::int32_t l, std::int32_t r) const
{
    return l >> (bits_of(r) & 31); // arithmetic: the sign bit is copied
}

// --- sums ---

sum_group::sum_group(node_ptr first, node_ptr second, bool second_negative)
{
    terms.reserve(2);
    terms.push_back({std::move(first), false});
    terms.push_back({std::move(second), second_negative});
}

sum_group::~sum_group()
{
    dismantle(*this);
}

// A sum nested as the first term of a sum (a+b+c before simplification) forms a spine;
// both walks below follow it with a loop.
bool sum_group::is_const() const
{
    const sum_group* sum = this;
    for (;;) {
        // Starts at 1 because the first term may itself be a sum, which the outer loop then steps
        // into.
        for (std::size_t i = 1; i < sum->terms.size(); ++i)
            if (!const_of(sum->terms[i].node))
                return false;
        if (sum->terms.empty())
            return true;
        const node_ptr& first = sum->terms[0].node;
        if (!first || first->kind() != node_kind::sum)
            return const_of(first);
        sum = static_cast<const sum_group*>(first.get());
    }
}

std::int32_t sum_group::get_const() const
{
    std::uint32_t total = 0;
    // Whether the signs of the enclosing first terms add up to a minus. For -(5-3)+10 the outer
    // sum adds 10 and sets this; inside, the -3 is then added and the 5 subtracted, giving 8.
    bool flipped = false;
    const sum_group* sum = this;
    for (;;) {
        for (std::size_t i = 1; i < sum->terms.size(); ++i) {
            const std::uint32_t v = bits_of(value_of(sum->terms[i].node));
            total = (sum->terms[i].negative != flipped) ? total - v : total + v;
        }
        if (sum->terms.empty())
            return wrap(total);
        const term& first = sum->terms[0];
        const bool negative = first.negative != flipped;
        if (!first.node || first.node->kind() != node_kind::sum) {
            const std::uint32_t v = bits_of(value_of(first.node));
            return wrap(negative ? total - v : total + v);
        }
        flipped = negative;
        sum = static_cast<const sum_group*>(first.node.get());
    }
}

std::string sum_group::dump() const
{
    return dump_tree(*this);
}

void sum_group::dump_piece(std::string& out, std::size_t index) const
{
    if (index == 0)
        out += '(';
    // Every term gets its sign, even the first, so 1-2 prints as "(+$1-$2)".
    if (index < terms.size())
        out += terms[index].negative ? '-' : '+';
    else
        out += ')';
}

} // namespace kestrel
