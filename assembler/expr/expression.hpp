// The expression tree: 32-bit wrap-around arithmetic, simplification in place and a
// printed form for diagnostics. Children are owned exclusively by their parent; a whole
// tree is shared through expr_ptr.
//
// Operators chain to the left (a*b*c*... is a left spine thousands of nodes deep), so
// every walk over a whole tree (destruction, printing, constness, value, simplification)
// follows spines with loops instead of one recursion per node.
#pragma once

#include "assembler/context/node_pool.hpp"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrel {

class expression;
using node_ptr = std::unique_ptr<expression>; // the owning slot of a node
using expr_ptr = boost::shared_ptr<expression>;

// The concrete shape of a node, for the simplification rules that look at children.
enum class node_kind : std::uint8_t { number, label, negate, bitnot, binary, sum };

class expression {
public:
    virtual ~expression() = default;
    // Nodes live in the node pool; the virtual destructor hands delete the true size.
    static void* operator new(std::size_t size) { return pool_allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { pool_free(block, size); }
    virtual bool is_const() const = 0;
    virtual std::int32_t get_const() const = 0;
    virtual std::string dump() const = 0;
    // Simplifies the node held by `slot` (which holds this node); may replace it.
    virtual void optimize(node_ptr& slot);

    virtual node_kind kind() const = 0;
    // Owned children in printing order; a slot may be empty while a child is moved.
    virtual std::size_t child_count() const { return 0; }
    // The slot of child `index`, or null when there is no such child.
    virtual node_ptr* child_slot(std::size_t) { return nullptr; }
    const expression* child(std::size_t index) const;
    // Appends the text printed before child `index`; index == child_count() appends
    // the closing text (for a leaf, its whole printed form).
    virtual void dump_piece(std::string& out, std::size_t index) const = 0;
};

// A tree of one new node, held with its shared count in the node pool.
template <typename node_type, typename... Args>
expr_ptr make_tree(Args&&... args);

// The printed form of a whole tree, built without recursion.
std::string dump_tree(const expression& root);

class expr_number final : public expression {
public:
    explicit expr_number(std::int32_t v) : value(v) {}
    bool is_const() const override { return true; }
    std::int32_t get_const() const override { return value; }
    std::string dump() const override;
    node_kind kind() const override { return node_kind::number; }
    void dump_piece(std::string& out, std::size_t index) const override;
    std::int32_t value;
};

class expr_label final : public expression {
public:
    explicit expr_label(std::string n) : name(std::move(n)) {}
    bool is_const() const override { return false; }
    std::int32_t get_const() const override { return 0; }
    std::string dump() const override { return name; }
    node_kind kind() const override { return node_kind::label; }
    void dump_piece(std::string& out, std::size_t) const override { out += name; }
    std::string name;
};

class expr_unary : public expression {
public:
    explicit expr_unary(node_ptr op) : operand(std::move(op)) {}
    ~expr_unary() override;
    bool is_const() const override;
    std::int32_t get_const() const override { return 0; }
    void optimize(node_ptr& slot) override;
    std::size_t child_count() const override { return 1; }
    node_ptr* child_slot(std::size_t index) override { return index == 0 ? &operand : nullptr; }
    node_ptr operand;
};

class expr_negate final : public expr_unary {
public:
    using expr_unary::expr_unary;
    std::int32_t get_const() const override;
    std::string dump() const override;
    void optimize(node_ptr& slot) override;
    node_kind kind() const override { return node_kind::negate; }
    void dump_piece(std::string& out, std::size_t index) const override;
};

class expr_bitnot final : public expr_unary {
public:
    using expr_unary::expr_unary;
    std::int32_t get_const() const override;
    std::string dump() const override;
    void optimize(node_ptr& slot) override;
    node_kind kind() const override { return node_kind::bitnot; }
    void dump_piece(std::string& out, std::size_t index) const override;
};

class expr_binary : public expression {
public:
    expr_binary(node_ptr l, node_ptr r) : left(std::move(l)), right(std::move(r)) {}
    ~expr_binary() override;
    bool is_const() const override;
    std::int32_t get_const() const override { return 0; }
    void optimize(node_ptr& slot) override;
    node_kind kind() const override { return node_kind::binary; }
    std::size_t child_count() const override { return 2; }
    node_ptr* child_slot(std::size_t index) override
    {
        return index == 0 ? &left : index == 1 ? &right : nullptr;
    }
    void dump_piece(std::string& out, std::size_t index) const override;
    // The operator applied to two values, and its printed text between the operands.
    virtual std::int32_t apply(std::int32_t l, std::int32_t r) const = 0;
    virtual const char* operator_text() const = 0;
    // The value of the node, walking the left spine with a loop.
    std::int32_t spine_value() const;
    node_ptr left;
    node_ptr right;
};

#define KESTREL_BINARY_NODE(class_name)                                                                      \
    class class_name final : public expr_binary {                                                            \
    public:                                                                                                  \
        using expr_binary::expr_binary;                                                                      \
        std::int32_t get_const() const override;                                                             \
        std::string dump() const override;                                                                   \
        std::int32_t apply(std::int32_t l, std::int32_t r) const override;                                   \
        const char* operator_text() const override;                                                          \
    };

KESTREL_BINARY_NODE(expr_bitor)
KESTREL_BINARY_NODE(expr_bitand)
KESTREL_BINARY_NODE(expr_bitxor)
KESTREL_BINARY_NODE(expr_mul)
KESTREL_BINARY_NODE(expr_div)
KESTREL_BINARY_NODE(expr_shl)
KESTREL_BINARY_NODE(expr_shr)

#undef KESTREL_BINARY_NODE

struct term {
    node_ptr node;
    bool negative = false; // the term is subtracted
};

class sum_group final : public expression {
public:
    sum_group(node_ptr first, node_ptr second, bool second_negative);
    ~sum_group() override;
    bool is_const() const override;
    std::int32_t get_const() const override;
    std::string dump() const override;
    void optimize(node_ptr& slot) override;
    node_kind kind() const override { return node_kind::sum; }
    std::size_t child_count() const override { return terms.size(); }
    node_ptr* child_slot(std::size_t index) override
    {
        return index < terms.size() ? &terms[index].node : nullptr;
    }
    void dump_piece(std::string& out, std::size_t index) const override;
    std::vector<term> terms;
};

template <typename node_type, typename... Args>
expr_ptr make_tree(Args&&... args)
{
    return boost::allocate_shared<node_type>(pool_allocator<node_type>(), std::forward<Args>(args)...);
}

// Shares a whole tree built node by node; its count lives in the node pool.
inline expr_ptr share_tree(node_ptr root)
{
    if (!root)
        return expr_ptr();
    return expr_ptr(root.release(), std::default_delete<expression>(), pool_allocator<expression>());
}

// Division that never traps: x / 0 is 0, and the most negative value divided by -1
// wraps to itself.
std::int32_t safe_divide(std::int32_t l, std::int32_t r);

} // namespace kestrel
