// The recursive precedence parser for operand expressions.
#include "assembler/expr/parser.hpp"

#include "assembler/expr/token_reader.hpp"
#include "assembler/context/generated_names.hpp"

#include <boost/make_shared.hpp>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <string_view>

namespace kestrel {

namespace {

template <typename node_type>
node_ptr make_binary(node_ptr left, node_ptr right)
{
    return std::make_unique<node_type>(std::move(left), std::move(right));
}

node_ptr make_sum(node_ptr left, node_ptr right)
{
    return std::make_unique<sum_group>(std::move(left), std::move(right), false);
}

node_ptr make_difference(node_ptr left, node_ptr right)
{
    return std::make_unique<sum_group>(std::move(left), std::move(right), true);
}

struct binary_operator {
    std::string_view text;
    unsigned limit;       // accepted while the binding level is at most this
    unsigned right_level; // binding level of the right side
    node_ptr (*make)(node_ptr, node_ptr);
};

// Loosest first; every operator is left-associative.
constexpr std::array<binary_operator, 9> operator_table{{
    {"+", 0, 1, make_sum},
    {"-", 0, 1, make_difference},
    {"<<", 1, 2, make_binary<expr_shl>},
    {">>", 1, 2, make_binary<expr_shr>},
    {"*", 2, 3, make_binary<expr_mul>},
    {"/", 2, 3, make_binary<expr_div>},
    {"&", 3, 4, make_binary<expr_bitand>},
    {"|", 4, 5, make_binary<expr_bitor>},
    {"^", 5, 6, make_binary<expr_bitxor>},
}};

constexpr unsigned NEGATE_LEVEL = 7;
constexpr unsigned COMPLEMENT_LEVEL = 8;

// A level that failed at a position: where it left the cursor, and the deepest nesting
// it was tried at without reaching the depth limit.
struct known_failure {
    std::size_t end = 0;
    unsigned depth = 0;
};

struct parse_state {
    statement_cursor& cursor;
    generated_labels& anon;
    reserved_word_test reserved;
    bool too_deep = false; // once set, every level fails
    // Every enclosing level retries an operator whose right side failed, so without this
    // record a line of nested failing sub-expressions would take exponential time. A
    // level's outcome depends only on where it starts, its binding level and the
    // excluded character (generated names it asks for exist after the first try), so a
    // failure found once stands; only the depth limit could differ, hence the depth.
    std::unordered_map<std::uint64_t, known_failure> failures;
};

std::uint64_t failure_key(std::size_t pos, unsigned level, char excluded)
{
    return (std::uint64_t{pos} << 16) | (std::uint64_t{level & 0xFF} << 8) | static_cast<unsigned char>(excluded);
}

// A parsed subtree and whether it is constant (known without asking the tree again).
struct parsed {
    node_ptr node;
    bool constant = false;
};

parsed parse_level(parse_state& state, unsigned level, char excluded, unsigned depth);

const binary_operator* match_operator(const statement_cursor& cursor, unsigned level)
{
    for (const binary_operator& op : operator_table) {
        const bool matches = peek(cursor) == op.text[0] && (op.text.size() < 2 || peek(cursor, 1) == op.text[1]);
        if (matches && level <= op.limit)
            return &op;
    }
    return nullptr;
}

// A run of `count` '+' or '-' characters naming an anonymous label.
parsed anonymous_reference(parse_state& state, char run_char, unsigned count)
{
    const std::string& name =
        run_char == '+' ? next_branch_name(state.anon, count) : prev_branch_name(state.anon, count);
    state.cursor.pos += count;
    return {std::make_unique<expr_label>(name), false};
}

// True when `c` can begin an operand: a number, a name, a character constant, the
// current position "*", or '-', '~', '(' or '+'.
bool may_start_operand(char c)
{
    return c == '$' || c == '%' || c == '\'' || c == '*' || c == '_' || c == '-' || c == '~' || c == '(' || c == '+'
        || (c >= '0' && c <= '9')
        || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A run of '-' that nothing able to begin an operand follows can only be a backward
// reference; it is taken at once instead of after trying one negation per '-' (which a
// long run would refuse as too deep, where the same run of '+' is accepted).
bool only_a_backward_reference(const statement_cursor& cursor, unsigned run)
{
    statement_cursor after = cursor;
    after.pos += run;
    skip_blanks(after);
    return run > 0 && !may_start_operand(peek(after));
}

// '-' begins a negation or a backward reference.
parsed parse_minus(parse_state& state, unsigned run, unsigned depth, bool& reference)
{
    statement_cursor& cursor = state.cursor;
    if (only_a_backward_reference(cursor, run)) {
        reference = true;
        return anonymous_reference(state, '-', run);
    }
    const std::size_t minus_at = cursor.pos;
    ++cursor.pos;
    skip_blanks(cursor);
    const std::size_t after_blanks = cursor.pos;
    if (peek(cursor) != '+') {
        parsed inner = parse_level(state, NEGATE_LEVEL, '-', depth + 1);
        if (inner.node)
            return {std::make_unique<expr_negate>(std::move(inner.node)), inner.constant};
    }
    const bool moved = cursor.pos != after_blanks;
    cursor.pos = minus_at;
    if (moved || run == 0 || state.too_deep)
        return {};
    reference = true;
    return anonymous_reference(state, '-', run);
}

// A primary that is not a number or a name: '-', '~', '(', '*' or a run of '+'. Sets
// `reference` when the result is an anonymous reference, after which no operator is read.
parsed parse_punctuation(parse_state& state, char excluded, unsigned depth, bool& reference)
{
    statement_cursor& cursor = state.cursor;
    const char c = peek(cursor);
    unsigned run = 0;
    if ((c == '+' || c == '-') && c != excluded)
        while (peek(cursor, run) == c)
            ++run;
    const std::size_t start = cursor.pos;
    switch (c) {
    case '-':
        return parse_minus(state, run, depth, reference);
    case '~': {
        ++cursor.pos;
        parsed inner = parse_level(state, COMPLEMENT_LEVEL, 0, depth + 1);
        if (inner.node)
            return {std::make_unique<expr_bitnot>(std::move(inner.node)), inner.constant};
        cursor.pos = start;
        return {};
    }
    case '(': {
        ++cursor.pos;
        parsed inner = parse_level(state, 0, 0, depth + 1);
        skip_blanks(cursor);
        if (inner.node && peek(cursor) == ')') {
            ++cursor.pos;
            return inner;
        }
        cursor.pos = start;
        return {};
    }
    case '+':
        if (run == 0)
            return {};
        reference = true;
        return anonymous_reference(state, '+', run);
    case '*':
        // Where a term starts, "*" is the current position; after one it multiplies.
        ++cursor.pos;
        return {std::make_unique<expr_label>(position_label_name(state.anon)), false};
    default:
        return {};
    }
}

parsed parse_primary(parse_state& state, char excluded, unsigned depth, bool& reference)
{
    const token tok = scan_token(state.cursor);
    switch (tok.kind) {
    case token_kind::number:
        return {std::make_unique<expr_number>(number_value(tok)), true};
    case token_kind::name:
        if (state.reserved(tok.text))
            return {}; // the word stays consumed
        return {std::make_unique<expr_label>(std::string(tok.text)), false};
    case token_kind::empty:
        break;
    }
    return parse_punctuation(state, excluded, depth, reference);
}

// The binary operators after a primary, at one binding level.
parsed parse_operators(parse_state& state, unsigned level, unsigned depth, parsed left)
{
    statement_cursor& cursor = state.cursor;
    while (!at_end(cursor)) {
        const binary_operator* op = match_operator(cursor, level);
        if (!op)
            break;
        const std::size_t operator_at = cursor.pos;
        cursor.pos += op->text.size();
        parsed right = parse_level(state, op->right_level, 0, depth + 1);
        if (!right.node) {
            cursor.pos = operator_at;
            if (state.too_deep)
                return {};
            break;
        }
        const bool constant = left.constant && right.constant;
        node_ptr node = op->make(std::move(left.node), std::move(right.node));
        if (constant)
            node = std::make_unique<expr_number>(node->get_const());
        left = {std::move(node), constant};
    }
    return left;
}

parsed parse_level(parse_state& state, unsigned level, char excluded, unsigned depth)
{
    if (depth > max_expression_depth) {
        state.too_deep = true;
        return {};
    }
    statement_cursor& cursor = state.cursor;
    skip_blanks(cursor);
    const std::size_t start = cursor.pos;
    const std::uint64_t key = failure_key(start, level, excluded);
    if (const auto known = state.failures.find(key); known != state.failures.end() && depth <= known->second.depth) {
        cursor.pos = known->second.end;
        return {};
    }
    bool reference = false;
    parsed left = parse_primary(state, excluded, depth, reference);
    if (state.too_deep) {
        cursor.pos = start;
        return {};
    }
    if (!left.node) {
        state.failures[key] = {cursor.pos, depth};
        return left;
    }
    if (reference)
        return left;
    skip_blanks(cursor);
    parsed result = parse_operators(state, level, depth, std::move(left));
    if (state.too_deep)
        cursor.pos = start;
    return result;
}

bool may_start_operator(char c)
{
    for (const binary_operator& op : operator_table)
        if (op.text[0] == c)
            return true;
    return false;
}

// The common operand of one number or one name with no operator after it, built as its
// shared tree at once. Gives false, with the cursor where it was, for anything else;
// the full parser then reads it (to the same result, where this one succeeds).
bool parse_single_token(statement_cursor& cursor, expr_ptr& tree, reserved_word_test reserved)
{
    const std::size_t start = cursor.pos;
    const token tok = scan_token(cursor);
    const bool leaf = tok.kind == token_kind::number || (tok.kind == token_kind::name && !reserved(tok.text));
    if (leaf) {
        skip_blanks(cursor);
        if (at_end(cursor) || !may_start_operator(peek(cursor))) {
            if (tok.kind == token_kind::number)
                tree = make_tree<expr_number>(number_value(tok));
            else
                tree = make_tree<expr_label>(std::string(tok.text));
            return true;
        }
    }
    cursor.pos = start;
    return false;
}

} // namespace

node_ptr parse_expression(statement_cursor& cursor, generated_labels& anon, reserved_word_test reserved,
                          unsigned level, char excluded)
{
    parse_state state{cursor, anon, reserved, false, {}};
    parsed result = parse_level(state, level, excluded, 1);
    if (state.too_deep)
        cursor.nesting_too_deep = true;
    return std::move(result.node);
}

bool parse_operand(statement_cursor& cursor, operand& result, generated_labels& anon, reserved_word_test reserved)
{
    skip_blanks(cursor);
    if (at_end(cursor))
        return false;
    char prefix = 0;
    const char c = peek(cursor);
    if (c == '<' || c == '>' || c == '!' || c == '@' || c == '^') {
        prefix = c;
        ++cursor.pos;
    }
    if (parse_single_token(cursor, result.tree, reserved)) {
        result.prefix = prefix;
        return true;
    }
    node_ptr tree = parse_expression(cursor, anon, reserved, 0, 0);
    if (tree)
        tree->optimize(tree);
    result.prefix = prefix;
    result.tree = share_tree(std::move(tree));
    return static_cast<bool>(result.tree);
}

} // namespace kestrel
