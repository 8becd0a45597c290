/*
 * Cuts numbers and names out of statement text and turns them into values or back into text. The
 * first one or two characters pick the form; a helper then moves the cursor over the digits and
 * returns where they begin, so sign and radix mark end up in the token's fields and not in its
 * text. That text is a view into the statement and must not outlive it. Value and spelling are
 * worked out later from the token alone, without the cursor.
 */
#include "assembler/expr/token_reader.hpp"

#include "assembler/expr/character_constant.hpp"
#include "assembler/expr/parser.hpp"

namespace kestrel {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_hex_digit(char c)
{
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_name_char(char c)
{
    return is_letter(c) || is_digit(c) || c == '_';
}

std::uint32_t hex_digit_value(char c)
{
    if (is_digit(c))
        return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint32_t>(c - 'A' + 10);
    return 0; // letters past F count nothing
}

bool is_binary_digit(char c)
{
    return c == '0' || c == '1';
}

// The hexadecimal digits after "$" or "0x"; a '-' right after a bare "$" makes the
// number negative. Returns where the digits begin.
std::size_t scan_hex_digits(statement_cursor& cursor, token& tok)
{
    tok.form = number_form::hex;
    // A number takes at most one sign: after "-$" or "-0x" a further '-' is left unread. "$-10"
    // arrives here unsigned, takes the '-' and has the value -16.
    if (!tok.negative && peek(cursor) == '-') {
        tok.negative = true;
        ++cursor.pos;
    }
    const std::size_t digits_start = cursor.pos;
    while (is_hex_digit(peek(cursor)))
        ++cursor.pos;
    return digits_start;
}

// Decimal digits, the cursor on the first one; "0x" and "-0x" switch to hexadecimal.
// Returns where the digits begin.
std::size_t scan_decimal_digits(statement_cursor& cursor, token& tok)
{
    const std::size_t digits_start = cursor.pos;
    do {
        ++cursor.pos;
        const char next = peek(cursor);
        // Only a single 0 before the x counts as a radix mark, so "10x" stays decimal. For "0x1F"
        // the returned start lies behind the x, and the token's text is "1F".
        if ((next == 'x' || next == 'X') && cursor.pos - digits_start == 1 && cursor.text[digits_start] == '0') {
            ++cursor.pos;
            return scan_hex_digits(cursor, tok);
        }
    } while (is_digit(peek(cursor)));
    return digits_start;
}

// "%" and binary digits, with "_" between them; nothing else may follow.
token scan_binary(statement_cursor& cursor)
{
    token tok;
    const std::size_t start = cursor.pos;
    ++cursor.pos;
    while (is_binary_digit(peek(cursor)) || peek(cursor) == '_')
        ++cursor.pos;
    // In "%102" the scan stops at the 2, so the cursor goes back to the '%' and the token, still
    // unset, is returned as empty.
    if (is_name_char(peek(cursor))) {
        cursor.pos = start;
        return tok;
    }
    tok.kind = token_kind::number;
    tok.form = number_form::binary;
    tok.text = cursor.text.substr(start + 1, cursor.pos - start - 1);
    return tok;
}

token scan_character(statement_cursor& cursor, std::size_t length)
{
    token tok;
    tok.kind = token_kind::number;
    tok.form = number_form::character;
    tok.text = cursor.text.substr(cursor.pos, length);
    cursor.pos += length;
    return tok;
}

} // namespace

token scan_token(statement_cursor& cursor)
{
    skip_blanks(cursor);
    token tok;
    const char first = peek(cursor);
    const char second = peek(cursor, 1);
    if (first == '%')
        return is_binary_digit(second) ? scan_binary(cursor) : tok;
    if (first == '\'') {
        const std::size_t length = character_constant_length(remaining(cursor));
        return length > 0 ? scan_character(cursor, length) : tok;
    }
    std::size_t start = cursor.pos;
    bool number = true;
    if (first == '$') {
        ++cursor.pos;
        start = scan_hex_digits(cursor, tok);
    } else if (first == '-' && second == '$') {
        cursor.pos += 2;
        tok.negative = true;
        start = scan_hex_digits(cursor, tok);
    } else if (is_digit(first) || (first == '-' && is_digit(second))) {
        if (first == '-') {
            tok.negative = true;
            ++cursor.pos;
        }
        start = scan_decimal_digits(cursor, tok);
    } else if (first == '-') {
        return tok; // a lone '-' is no token; the cursor stays on it
    } else {
        number = false;
    }
    // Letters, digits and '_' right after a number belong to the same token.
    if (is_letter(peek(cursor)) || peek(cursor) == '_') {
        // This loop reads a whole name, and also the rest of a number the digit scan stopped in:
        // "$FF_00" stops at the '_' and gets its last three characters here.
        while (is_name_char(peek(cursor)))
            ++cursor.pos;
    }
    // Only a name needs a character to count. A bare "$" is still a number token, with empty text
    // and the value 0.
    if (!number && cursor.pos == start)
        return tok;
    tok.kind = number ? token_kind::number : token_kind::name;
    tok.text = cursor.text.substr(start, cursor.pos - start);
    return tok;
}

std::int32_t number_value(const token& tok)
{
    if (tok.form == number_form::character) {
        const std::string_view inner = tok.text.substr(1, tok.text.size() - 2);
        // The cast to unsigned char keeps bytes from 128 up positive where char is signed: byte
        // 0xE9 gives 233, not -23.
        const std::uint32_t c = static_cast<unsigned char>(inner[0] == '\\' ? escaped_character(inner[1]) : inner[0]);
        return static_cast<std::int32_t>(c);
    }
    std::uint32_t value = 0;
    for (const char c : tok.text) {
        switch (tok.form) {
        case number_form::hex:
            if (c != '_')
                value = value * 16 + hex_digit_value(c);
            break;
        case number_form::binary:
            if (c != '_')
                value = value * 2 + static_cast<std::uint32_t>(c - '0');
            break;
        default: value = value * 10 + static_cast<std::uint32_t>(static_cast<unsigned char>(c) - '0'); break;
        }
    }
    // Unsigned arithmetic makes overflow and negation wrap in a defined way: "4294967295" gives
    // -1, and "-5" becomes 4294967291, which converts to -5.
    return static_cast<std::int32_t>(tok.negative ? 0u - value : value);
}

// Spellings are unified: "0x1F" comes out as "$1F", and both "-0x1F" and "-$1F" as "$-1F", which
// scans back to the same value.
std::string token_text(const token& tok)
{
    std::string out;
    if (tok.kind == token_kind::number) {
        switch (tok.form) {
        case number_form::hex: out = tok.negative ? "$-" : "$"; break;
        case number_form::binary: out = "%"; break;
        case number_form::character: break;
        default: out = tok.negative ? "-" : ""; break;
        }
    }
    out += tok.text;
    return out;
}

// The result is a copy, independent of the statement text. An empty string means that no token was
// read and the cursor moved past blanks at most, so a caller that loops must advance it itself.
std::string read_token(statement_cursor& cursor)
{
    return token_text(scan_token(cursor));
}

} // namespace kestrel
