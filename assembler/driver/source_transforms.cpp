#include "assembler/driver/source_transforms.hpp"

#include "assembler/driver/line_pieces.hpp"
#include "assembler/expr/character_constant.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrel {

namespace {

constexpr std::size_t MOST_PER_PIECE = LINE_BUFFER_SIZE - 1;

// Words after "#" that keep it visible to the preprocessor, tried in this order.
constexpr std::array<std::string_view, 10> directive_words{
    "ifdef", "define", "ifndef", "include", "endif", "else", "undef", "#", "if ", "if(",
};

std::size_t directive_length(std::string_view rest)
{
    if (rest.empty() || (rest[0] != 'i' && rest[0] != 'd' && rest[0] != 'e' && rest[0] != 'u' && rest[0] != '#'))
        return std::string_view::npos; // most often an immediate operand
    for (std::string_view word : directive_words)
        if (rest.substr(0, word.size()) == word)
            return word.size();
    return std::string_view::npos;
}

// The characters that can change the text or the state, for each state of the scan:
// outside strings, inside a string, and inside a comment. The line feed ends a string or
// a comment; outside them it changes nothing. Everything else is copied in stretches
// without a look at it.
enum scan_state : std::uint8_t { PLAIN = 1, IN_STRING = 2, IN_COMMENT = 4 };

constexpr std::array<std::uint8_t, 256> make_stops()
{
    std::array<std::uint8_t, 256> stops{};
    stops['\n'] = IN_STRING | IN_COMMENT;
    stops['#'] = PLAIN | IN_STRING | IN_COMMENT;
    stops[';'] = PLAIN | IN_COMMENT;
    stops['"'] = PLAIN | IN_STRING;
    stops['\\'] = IN_STRING;
    stops['\''] = PLAIN;
    return stops;
}

constexpr std::array<std::uint8_t, 256> stops = make_stops();

#if defined(__SSE2__)
// The characters are looked for a chunk at a time.
constexpr std::size_t CHUNK = 16;
constexpr std::size_t MOST_STOPS = 4; // the most characters one state stops at

// For each state, every character it stops at repeated across a chunk (a state that stops
// at fewer repeats its first one).
using chunk_pattern = std::array<std::array<char, CHUNK>, MOST_STOPS>;

constexpr std::array<chunk_pattern, IN_COMMENT + 1> make_chunk_patterns()
{
    std::array<chunk_pattern, IN_COMMENT + 1> patterns{};
    for (const std::uint8_t state : {PLAIN, IN_STRING, IN_COMMENT}) {
        std::size_t found = 0;
        for (std::size_t c = 0; c < stops.size(); ++c)
            if (stops[c] & state)
                for (char& lane : patterns[state][found++])
                    lane = static_cast<char>(c);
        for (; found < MOST_STOPS; ++found)
            patterns[state][found] = patterns[state][0];
    }
    return patterns;
}

alignas(16) constexpr std::array<chunk_pattern, IN_COMMENT + 1> chunk_patterns = make_chunk_patterns();

// A bit for each character of the chunk at `at` that `state` stops at.
std::uint32_t stops_in_chunk(const char* at, std::uint8_t state)
{
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i found = _mm_setzero_si128();
    for (const auto& pattern : chunk_patterns[state])
        found = _mm_or_si128(found, _mm_cmpeq_epi8(chunk, _mm_load_si128(reinterpret_cast<const __m128i*>(pattern.data()))));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(found));
}
#endif

// Finds the characters a state stops at, a chunk at a time where the processor can.
class stop_finder {
public:
    stop_finder(const char* text, std::size_t size) : text_(text), size_(size) {}

    // The first position from `from` on, before `limit`, whose character `state` stops at;
    // `limit` when there is none.
    std::size_t next(std::size_t from, std::size_t limit, std::uint8_t state)
    {
#if defined(__SSE2__)
        for (;;) {
            // A chunk looked at before for the same state still answers for what it holds.
            if (state == chunk_state_ && from - chunk_ < CHUNK) {
                if (const std::uint32_t ahead = chunk_stops_ >> (from - chunk_))
                    return std::min(from + static_cast<std::size_t>(__builtin_ctz(ahead)), limit);
                from = chunk_ + CHUNK;
            }
            if (from >= limit)
                return limit;
            if (size_ - from < CHUNK)
                break;
            chunk_ = from;
            chunk_state_ = state;
            chunk_stops_ = stops_in_chunk(text_ + from, state);
        }
#endif
        while (from < limit && !(stops[static_cast<unsigned char>(text_[from])] & state))
            ++from;
        return from;
    }

private:
    const char* text_;
    std::size_t size_;
#if defined(__SSE2__)
    std::size_t chunk_ = 0;        // where the chunk looked at last starts
    std::uint8_t chunk_state_ = 0; // the state it was looked at for; none yet
    std::uint32_t chunk_stops_ = 0;
#endif
};

// The most characters a "#" with its directive word, or a character constant, reaches.
constexpr std::size_t LONGEST_WORD = std::max_element(directive_words.begin(), directive_words.end(),
                                                      [](std::string_view a, std::string_view b) {
                                                          return a.size() < b.size();
                                                      })->size();
constexpr std::size_t LONGEST_CONSTANT = 4;
constexpr std::size_t LONGEST_REACH = std::max(LONGEST_WORD + 1, LONGEST_CONSTANT);

// The characters of a character constant at the start of `rest` that are passed over
// as text, so that its ";" or double quote is not taken for a comment or a string; a
// "#" in it is left to be examined. 1 for a quote that starts no constant.
std::size_t character_constant_skip(std::string_view rest)
{
    const std::size_t length = character_constant_length(rest);
    if (length == 0)
        return 1;
    return rest[length - 2] == '#' ? length - 2 : length;
}

// The text a character constant at `i` can be made of: at most its four characters, and
// none past the end of its piece (the line feed, or `limit`).
std::string_view start_of_constant(const char* text, std::size_t i, std::size_t limit)
{
    std::size_t end = std::min(limit, i + LONGEST_CONSTANT);
    for (std::size_t j = i + 1; j < end; ++j)
        if (text[j] == '\n')
            end = j + 1;
    return std::string_view(text + i, end - i);
}

// Where the piece being scanned starts, and so where a long line is cut if no line feed
// ends the piece first. Outside strings and comments line feeds are passed over unseen, so
// the start known there may lag behind; `catch_up` finds the true one before anything
// depends on it. A lagging start only ever puts the cut too early, never too late.
struct piece_bounds {
    const char* text;
    std::size_t size;
    std::size_t start = 0;
    std::size_t checked = 0; // every line feed before it has been seen: `start` follows the last
                             // one, or a cut after it
    std::size_t limit = std::min(size, MOST_PER_PIECE); // one past the last character the piece can have

    // A piece starts at `at`, after a line feed or a cut.
    void begin(std::size_t at)
    {
        start = checked = at;
        limit = std::min(size, at + MOST_PER_PIECE);
    }

    // Finds where the piece holding `at` starts, from the last line feed before it and
    // the cuts after that.
    void catch_up(std::size_t at)
    {
        if (at > checked) {
            if (const void* line_feed = memrchr(text + checked, '\n', at - checked))
                start = static_cast<std::size_t>(static_cast<const char*>(line_feed) - text) + 1;
            checked = at;
        }
        start += (at - start) / MOST_PER_PIECE * MOST_PER_PIECE;
        limit = std::min(size, start + MOST_PER_PIECE);
    }
};

} // namespace

// Only a ";" outside double-quoted strings and character constants starts a comment. The
// preprocessor keeps string contents, so a ";" inside one reaches the assembler as it was
// written. Strings are found as the statement parser finds them: a backslash takes the
// next character, and a string left open runs to the end of the line. Once a comment has
// begun, quotes mean nothing for the rest of the line. Every "#" is examined wherever it
// stands, even right after a backslash.
//
// The whole run is scanned at once: a line feed ends the piece it is in, and so does the
// piece's last character when a long line is cut; either way the next piece starts afresh.
// What is looked at past a character never reaches beyond the end of its piece. Only a
// changed character interrupts the copy: the text in between is copied in one stretch.
std::size_t transform_outbound(std::string_view pieces, char* out)
{
    const char* const text = pieces.data();
    const std::size_t size = pieces.size();
    char* to = out;
    std::size_t copied = 0; // characters of `pieces` already handled
    piece_bounds piece{text, size};
    std::uint8_t state = PLAIN;
    stop_finder finder(text, size);
    std::size_t i = 0;
    for (;;) {
        i = finder.next(i, piece.limit, state);
        if (i == piece.limit) {
            if (i == size)
                break;
            if (state == PLAIN) {
                piece.catch_up(i); // a line feed passed over, or a long line's cut
            } else {
                state = PLAIN; // a long line's piece ends here
                piece.begin(i);
            }
            continue;
        }
        const char c = text[i];
        if (c == '\n') {
            state = PLAIN;
            piece.begin(++i);
            continue;
        }
        // Outside strings and comments, what follows depends on where the piece ends.
        if (state == PLAIN && (c == ';' || c == '"' || i + LONGEST_REACH > piece.limit))
            piece.catch_up(i);
        if (c == '"') {
            state = state == IN_STRING ? PLAIN : IN_STRING;
            ++i;
            continue;
        }
        if (c == '\'') {
            i += character_constant_skip(start_of_constant(text, i, piece.limit));
            continue;
        }
        if (c == '\\') {
            // Takes the next character, unless that is a "#", which is examined all the same
            // (or the line feed, which ends the piece all the same).
            i += i + 1 < piece.limit && text[i + 1] != '#' && text[i + 1] != '\n' ? 2 : 1;
            continue;
        }
        if (c == '#') {
            // A directive word, which holds no line feed, is passed over as it is.
            const std::size_t word = directive_length(std::string_view(text + i + 1, piece.limit - i - 1));
            if (word != std::string_view::npos) {
                i += word + 1;
                continue;
            }
        }
        std::memcpy(to, text + copied, i - copied);
        to += i - copied;
        if (c == ';') {
            *to++ = '/';
            *to++ = '/';
            state = IN_COMMENT;
        } else {
            *to++ = ESCAPE_BYTE;
        }
        copied = ++i;
    }
    std::memcpy(to, text + copied, size - copied);
    to += size - copied;
    return static_cast<std::size_t>(to - out);
}

void transform_outbound(std::string_view pieces, std::string& out)
{
    const std::size_t kept = out.size();
    out.resize(kept + OUTBOUND_GROWTH * pieces.size());
    out.resize(kept + transform_outbound(pieces, out.data() + kept));
}

void transform_inbound(char* text, std::size_t length)
{
    for (char* p = text; (p = static_cast<char*>(std::memchr(p, ESCAPE_BYTE, length - (p - text)))); ++p)
        *p = '#';
}

} // namespace kestrel
