// A bottom-up walk over a whole expression tree that gives every node a value made from
// its children's values. It keeps its own stacks: operator chains are spines thousands
// of nodes deep, too deep for one recursion per node.
#pragma once

#include "assembler/expr/expression.hpp"

#include <vector>

namespace kestrel {

// `leaf(node)` values a node without children (an empty slot gets `Value{}`);
// `combine(node, children)` values a node from the values of its children, in order.
template <typename Value, typename Leaf, typename Combine>
Value fold_tree(const expression& tree, Leaf&& leaf, Combine&& combine)
{
    struct frame {
        const expression* node;
        std::size_t next_child;
    };
    std::vector<frame> work{{&tree, 0}};
    std::vector<Value> done;
    while (!work.empty()) {
        frame& top = work.back();
        const expression& node = *top.node;
        if (top.next_child < node.child_count()) {
            const expression* child = node.child(top.next_child++);
            if (child)
                work.push_back({child, 0});
            else
                done.emplace_back();
            continue;
        }
        Value value = node.child_count() == 0 ? leaf(node) : combine(node, &done[done.size() - node.child_count()]);
        done.resize(done.size() - node.child_count());
        done.push_back(std::move(value));
        work.pop_back();
    }
    return std::move(done.back());
}

} // namespace kestrel
