// The 65816 opcode table and the addressing-mode table that drive the statement assembler.
// Column c of an opcode row belongs to mode_table row c. A code is "--" (mode not
// available), two hexadecimal digits (the opcode byte) or a directive action code.
#pragma once

#include "assembler/context/width_flags.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrel {

// The order of the kinds is fixed by slot_bytes in opcode_table.cpp, which param_size indexes with
// the enumerator's value: rel16 is 7 and yields 2 bytes. A kind that is added or moved needs the
// same change there. a_sized and x_sized never reach that array, because their size of 1 or 2
// comes from the width flags. In matching, byte, word and long_ are tested against a range, while
// rel8 and rel16 accept the operand as it is.
enum class param_kind : unsigned char { none, byte, word, long_, a_sized, x_sized, rel8, rel16 };

// One syntax an operand text can have, matched from left to right: prefix, slot1, slot2 after an
// optional comma, suffix. For "($12),y", row 11 consumes "(", reads $12 into slot1 as a byte and
// then finds "),y" with nothing left over.
struct addressing_mode {
    char excluded_first; // the operand text must not begin with it; 0 for none
    // Literal text before the first operand. Its first character is also what may_match compares,
    // so a row with a prefix can be ruled out without parsing. A "#" here matches the byte $B6
    // too.
    std::string_view prefix;
    // Literal text after the last operand. Only blanks may follow it, so a row with an empty
    // suffix refuses a text in which ",x" is still unread; that is how row 6 and row 7 stay apart.
    std::string_view suffix;
    // With none no operand is read, so row 0, which has no literals either, fits only a blank
    // text.
    param_kind slot1;
    // Graded by width_test alone, without the handling that slot1 gets for register-sized and
    // relative kinds. Only byte, word and long_ can therefore match here; none means that the mode
    // has a single operand.
    param_kind slot2;
};

// Must equal the number of rows below. More rows than this do not compile, but with fewer rows the
// rest would be filled with blank ones, which behave like the implied mode. used_columns keeps one
// bit per mode in 32 bits, so the count can grow to 32 before that mask needs a wider type.
inline constexpr std::size_t mode_count = 29;

using enum param_kind;
// A row's position is its meaning: column c of the opcode strings refers to row c, so inserting or
// moving a row shifts the codes of the opcodes, and a new mode belongs at the end. Several rows
// share their text and differ only in slot width. Rows 6, 14 and 17 all take a bare operand: $12
// is exact for the three of them, $1234 only for 14 and 17, and $123456 only for 17. The excluded
// "(" keeps "($12)" away from the plain direct page and absolute rows, leaving it to rows such as
// 9 and 21.
inline constexpr std::array<addressing_mode, mode_count> mode_table{{
    {0, "", "", none, none},            //  0 implied / accumulator
    {0, "#", "", a_sized, none},        //  1 immediate, accumulator width
    {0, "#", "", x_sized, none},        //  2 immediate, index width
    {0, "#", "", byte, none},           //  3 immediate byte
    {0, "", "", rel8, none},            //  4 short relative
    {0, "", "", rel16, none},           //  5 near relative
    {'(', "", "", byte, none},          //  6 direct page
    {'(', "", ",x", byte, none},        //  7 direct page indexed X
    {'(', "", ",y", byte, none},        //  8 direct page indexed Y
    {0, "(", ")", byte, none},          //  9 direct page indirect
    {0, "(", ",x)", byte, none},        // 10 direct page indexed indirect
    {0, "(", "),y", byte, none},        // 11 direct page indirect indexed
    {0, "[", "]", byte, none},          // 12 direct page indirect long
    {0, "[", "],y", byte, none},        // 13 direct page indirect long indexed
    {'(', "", "", word, none},          // 14 absolute
    {'(', "", ",x", word, none},        // 15 absolute indexed X
    {'(', "", ",y", word, none},        // 16 absolute indexed Y
    {'(', "", "", long_, none},         // 17 absolute long
    {'(', "", ",x", long_, none},       // 18 absolute long indexed X
    {0, "", ",s", byte, none},          // 19 stack relative
    {0, "(", ",s),y", byte, none},      // 20 stack relative indirect indexed
    {0, "(", ")", word, none},          // 21 absolute indirect
    {0, "[", "]", word, none},          // 22 absolute indirect long
    {0, "(", ",x)", word, none},        // 23 absolute indexed indirect
    {0, "", "", byte, byte},            // 24 two bytes (block moves)
    {0, "#", "", word, none},           // 25 immediate word
    {0, "group", "", word, none},       // 26 link group (directive)
    {0, "page", "", byte, none},        // 27 link page (directive)
    {0, "", "", word, none},            // 28 nop count (directive)
}};

// Both members are views of string literals, so copying a row is cheap and its text lives as long
// as the program. used_columns, however, finds its answer from the row's address and needs the
// element of opcode_table itself, not a copy.
struct opcode_row {
    // Compared byte by byte and case-sensitively. opcode_table.cpp packs it into a 64-bit key and
    // refuses at compile time a name that is empty or longer than 8 bytes.
    std::string_view name;
    // The code of column c starts at offset 3 * c. In the "adc" row column 6, direct page, is at
    // offset 18 and reads "65". A row may end early, because column_code answers "--" past its
    // end; a directive without operand therefore needs just column 0.
    std::string_view columns; // 2-character codes separated by "'"
};

// Must equal the number of rows. Too small a count does not compile, and too large a one leaves a
// blank last row that well_formed refuses for its empty columns. The hash table in
// opcode_table.cpp has 512 slots and may be at most a quarter full, so it allows 128 rows before
// HASH_BITS has to grow.
inline constexpr std::size_t opcode_count = 104;

// Rows are in ascending byte order of their names, which puts the directives first because "."
// sorts before the letters. A new row goes in at its sorted place, or the build stops. An opcode
// may hold the same code in two columns to accept two spellings: "mvn" has 54 in column 14 for one
// word and in column 24 for two bytes. Being inline, the table is one object for the whole
// program, so the address of a row found in one source file can be turned into its index in
// another.
inline constexpr std::array<opcode_row, opcode_count> opcode_table{{
    opcode_row{".(", "sb"},
    opcode_row{".)", "eb"},
    opcode_row{".al", "al"},
    opcode_row{".as", "as"},
    opcode_row{".bss", "gb"},
    opcode_row{".data", "gd"},
    opcode_row{".link", "--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'li'li"},
    opcode_row{".nop", "--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'np"},
    opcode_row{".text", "gt"},
    opcode_row{".xl", "xl"},
    opcode_row{".xs", "xs"},
    opcode_row{".zero", "gz"},
    opcode_row{"adc", "--'69'--'--'--'--'65'75'--'72'61'71'67'77'6D'7D'79'6F'7F'63'73'--'--'--'--'--"},
    opcode_row{"and", "--'29'--'--'--'--'25'35'--'32'21'31'27'37'2D'3D'39'2F'3F'23'33'--'--'--'--'--"},
    opcode_row{"asl", "0A'--'--'--'--'--'06'16'--'--'--'--'--'--'0E'1E'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"bcc", "--'--'--'--'90'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"bcs", "--'--'--'--'B0'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"beq", "--'--'--'--'F0'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"bit", "--'89'--'--'--'--'24'34'--'--'--'--'--'--'2C'3C'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"bmi", "--'--'--'--'30'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"bne", "--'--'--'--'D0'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"bpl", "--'--'--'--'10'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"bra", "--'--'--'--'80'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"brk", "--'--'--'00'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"brl", "--'--'--'--'--'82'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"bvc", "--'--'--'--'50'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"bvs", "--'--'--'--'70'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"clc", "18'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"cld", "D8'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"cli", "58'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"clv", "B8'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"cmp", "--'C9'--'--'--'--'C5'D5'--'D2'C1'D1'C7'D7'CD'DD'D9'CF'DF'C3'D3'--'--'--'--'--"},
    opcode_row{"cop", "--'--'--'02'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"cpx", "--'--'E0'--'--'--'E4'--'--'--'--'--'--'--'EC'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"cpy", "--'--'C0'--'--'--'C4'--'--'--'--'--'--'--'CC'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"db", "--'--'--'42'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"dec", "3A'--'--'--'--'--'C6'D6'--'--'--'--'--'--'CE'DE'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"dex", "CA'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"dey", "88'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"eor", "--'49'--'--'--'--'45'55'--'52'41'51'47'57'4D'5D'59'4F'5F'43'53'--'--'--'--'--"},
    opcode_row{"inc", "1A'--'--'--'--'--'E6'F6'--'--'--'--'--'--'EE'FE'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"inx", "E8'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"iny", "C8'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"jml", "--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'5C'--'--'--'--'DC'--'--'--"},
    opcode_row{"jmp", "--'--'--'--'--'--'--'--'--'--'--'--'--'--'4C'--'--'5C'--'--'--'6C'--'7C'--'--"},
    opcode_row{"jsl", "--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'22'--'--'--'--'--'--'--'--"},
    opcode_row{"jsr", "--'--'--'--'--'--'--'--'--'--'--'--'--'--'20'--'--'--'--'--'--'--'--'FC'--'--"},
    opcode_row{"lda", "--'A9'--'--'--'--'A5'B5'--'B2'A1'B1'A7'B7'AD'BD'B9'AF'BF'A3'B3'--'--'--'--'--"},
    opcode_row{"ldx", "--'--'A2'--'--'--'A6'--'B6'--'--'--'--'--'AE'--'BE'--'--'--'--'--'--'--'--'--"},
    opcode_row{"ldy", "--'--'A0'--'--'--'A4'B4'--'--'--'--'--'--'AC'BC'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"lsr", "4A'--'--'--'--'--'46'56'--'--'--'--'--'--'4E'5E'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"mvn", "--'--'--'--'--'--'--'--'--'--'--'--'--'--'54'--'--'--'--'--'--'--'--'--'54'--"},
    opcode_row{"mvp", "--'--'--'--'--'--'--'--'--'--'--'--'--'--'44'--'--'--'--'--'--'--'--'--'44'--"},
    opcode_row{"nop", "EA'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"ora", "--'09'--'--'--'--'05'15'--'12'01'11'07'17'0D'1D'19'0F'1F'03'13'--'--'--'--'--"},
    opcode_row{"pea", "--'--'--'--'--'--'--'--'--'--'--'--'--'--'F4'--'--'--'--'--'--'--'--'--'--'F4"},
    opcode_row{"pei", "--'--'--'--'--'--'D4'--'--'D4'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"per", "--'--'--'--'--'62'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"pha", "48'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"phb", "8B'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"phd", "0B'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"phk", "4B'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"php", "08'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"phx", "DA'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"phy", "5A'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"pla", "68'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"plb", "AB'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"pld", "2B'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"plp", "28'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"plx", "FA'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"ply", "7A'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"rep", "--'--'--'C2'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"rol", "2A'--'--'--'--'--'26'36'--'--'--'--'--'--'2E'3E'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"ror", "6A'--'--'--'--'--'66'76'--'--'--'--'--'--'6E'7E'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"rti", "40'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"rtl", "6B'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"rts", "60'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"sbc", "--'E9'--'--'--'--'E5'F5'--'F2'E1'F1'E7'F7'ED'FD'F9'EF'FF'E3'F3'--'--'--'--'--"},
    opcode_row{"sec", "38'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"sed", "F8'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"sei", "78'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"sep", "--'--'--'E2'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"sta", "--'--'--'--'--'--'85'95'--'92'81'91'87'97'8D'9D'99'8F'9F'83'93'--'--'--'--'--"},
    opcode_row{"stp", "DB'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"stx", "--'--'--'--'--'--'86'--'96'--'--'--'--'--'8E'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"sty", "--'--'--'--'--'--'84'94'--'--'--'--'--'--'8C'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"stz", "--'--'--'--'--'--'64'74'--'--'--'--'--'--'9C'9E'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"tax", "AA'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"tay", "A8'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"tcd", "5B'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"tcs", "1B'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"tdc", "7B'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"trb", "--'--'--'--'--'--'14'--'--'--'--'--'--'--'1C'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"tsb", "--'--'--'--'--'--'04'--'--'--'--'--'--'--'0C'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"tsc", "3B'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"tsx", "BA'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"txa", "8A'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"txs", "9A'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"txy", "9B'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"tya", "98'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"tyx", "BB'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"wai", "CB'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"xba", "EB'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
    opcode_row{"xce", "FB'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--'--"},
}};

namespace opcode_table_checks {

// Lower-case letters are left out because case tells opcode bytes from action codes: "EB" is the
// opcode of xba, while "eb" is the action of ".)".
constexpr bool is_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Adds to the hexadecimal digits the lower-case letters of the action codes and the dash of an
// unavailable mode.
constexpr bool is_code_char(char c)
{
    return is_hex(c) || (c >= 'a' && c <= 'z') || c == '-';
}

// Checks the shape of one row: its length, its separators and the number of columns allowed for
// its kind. It does not check whether a code is the right one for its mode, so a wrong byte in a
// well-shaped row still compiles.
constexpr bool well_formed(const opcode_row& row)
{
    const std::size_t length = row.columns.size();
    // n columns take 3 * n - 1 characters, as the last one has no separator: 2 for one column, 77
    // for 26, 83 for 28 and 86 for 29. A dropped character breaks this rule before it can shift
    // the codes behind it.
    if (length < 2 || (length + 1) % 3 != 0)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = row.columns[i];
        // Indexes 2, 5, 8 and so on hold the separators; the two characters between them form the
        // code.
        if (i % 3 == 2 ? c != '\'' : !is_code_char(c))
            return false;
    }
    const std::size_t columns = (length + 1) / 3;
    // Instructions fill columns 0 to 25 in full, leaving the directive modes 26 to 28 out of their
    // reach. A blank row has already failed on its length, so name[0] is not read from it.
    if (row.name[0] != '.')
        return columns == 26;
    // A directive either takes no operand and has column 0 alone, or runs up to its last mode:
    // ".link" ends at column 27 with 28 columns, ".nop" at column 28 with 29.
    return columns == 1 || columns == 28 || columns == 29;
}

// Walks the whole table during compilation and compares neighbouring rows, which is enough to
// prove the order of all of them.
constexpr bool rows_sorted_and_well_formed()
{
    for (std::size_t i = 0; i < opcode_table.size(); ++i) {
        if (!well_formed(opcode_table[i]))
            return false;
        // The comparison is strict, so a name entered twice fails just like one out of order.
        // find_opcode would otherwise reach only one of the two rows.
        if (i > 0 && !(opcode_table[i - 1].name < opcode_table[i].name))
            return false;
    }
    return true;
}

} // namespace opcode_table_checks

// Placed in the header, this stops the build in each source file that includes a malformed table,
// and it costs nothing at run time.
static_assert(opcode_table_checks::rows_sorted_and_well_formed(),
              "opcode rows must be sorted, unique and shaped as 26, 1, 28 or 29 columns");

// The row of `name` (case-sensitive), or nullptr.
const opcode_row* find_opcode(std::string_view name);

// Number of columns of a row, and the 2-character code of column c ("--" beyond the row).
std::size_t column_count(const opcode_row& row);
// The view covers exactly two characters of a longer literal, so its data() must not be used as a
// terminated string. For "lda", column 14 gives "AD" from offset 42; for ".al", which has one
// column, column 3 gives "--".
std::string_view column_code(const opcode_row& row, std::size_t column);
// Bit c is set when column c (below mode_count) of the row holds a code, not "--".
// `row` must be a row of opcode_table.
std::uint32_t used_columns(const opcode_row& row);

// True for every name of the opcode table and for ".byt" and ".word".
bool is_reserved_word(std::string_view name);

// Byte count of an operand slot, reading the width flags at the moment of the call.
unsigned param_size(param_kind kind, const width_flags& widths);

// Row i of the mode table, or nullptr for an index beyond it.
const addressing_mode* find_mode(std::size_t index);

} // namespace kestrel
