// The expression tree: 32-bit wrap-around arithmetic, simplification in place and a
// printed form for diagnostics. Children are owned exclusively by their parent; a whole
// tree is shared through expr_ptr.
#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrel {

class expression;
using node_ptr = std::unique_ptr<expression>; // the owning slot of a node
using expr_ptr = boost::shared_ptr<expression>;

class expression {
public:
    virtual ~expression() = default;
    virtual bool is_const() const = 0;
    virtual std::int32_t get_const() const = 0;
    virtual std::string dump() const = 0;
    // Simplifies the node held by `slot` (which holds this node); may replace it.
    virtual void optimize(node_ptr& slot);
};

class expr_number final : public expression {
public:
    explicit expr_number(std::int32_t v) : value(v) {}
    bool is_const() const override { return true; }
    std::int32_t get_const() const override { return value; }
    std::string dump() const override;
    std::int32_t value;
};

class expr_label final : public expression {
public:
    explicit expr_label(std::string n) : name(std::move(n)) {}
    bool is_const() const override { return false; }
    std::int32_t get_const() const override { return 0; }
    std::string dump() const override { return name; }
    std::string name;
};

class expr_unary : public expression {
public:
    explicit expr_unary(node_ptr op) : operand(std::move(op)) {}
    bool is_const() const override;
    std::int32_t get_const() const override { return 0; }
    void optimize(node_ptr& slot) override;
    node_ptr operand;
};

class expr_negate final : public expr_unary {
public:
    using expr_unary::expr_unary;
    std::int32_t get_const() const override;
    std::string dump() const override;
    void optimize(node_ptr& slot) override;
};

class expr_bitnot final : public expr_unary {
public:
    using expr_unary::expr_unary;
    std::int32_t get_const() const override;
    std::string dump() const override;
    void optimize(node_ptr& slot) override;
};

class expr_binary : public expression {
public:
    expr_binary(node_ptr l, node_ptr r) : left(std::move(l)), right(std::move(r)) {}
    bool is_const() const override;
    std::int32_t get_const() const override { return 0; }
    void optimize(node_ptr& slot) override;
    node_ptr left;
    node_ptr right;
};

#define KESTREL_BINARY_NODE(class_name)                                                                      \
    class class_name final : public expr_binary {                                                            \
    public:                                                                                                  \
        using expr_binary::expr_binary;                                                                      \
        std::int32_t get_const() const override;                                                             \
        std::string dump() const override;                                                                   \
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
    bool is_const() const override;
    std::int32_t get_const() const override;
    std::string dump() const override;
    void optimize(node_ptr& slot) override;
    std::vector<term> terms;
};

} // namespace kestrel
