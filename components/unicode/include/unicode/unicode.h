// Unicode character properties and case mappings, from tables generated out of
// the Unicode Character Database (see tools/generate_tables.py). No runtime
// dependency: every lookup is a binary search over static ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellum::unicode {

enum class GeneralCategory : std::uint8_t {
  Cn, Lu, Ll, Lt, Lm, Lo, Mn, Mc, Me, Nd, Nl, No,
  Pc, Pd, Ps, Pe, Pi, Pf, Po, Sm, Sc, Sk, So,
  Zs, Zl, Zp, Cc, Cf, Cs, Co,
};

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the UTF-8 sequence at text[index]. Invalid or truncated sequences
// (overlong forms, surrogates, values past U+10FFFF) yield U+FFFD with a length
// of one byte, so a scan always advances.
char32_t decode_utf8(std::string_view text, std::size_t index, std::size_t* length);
// Decodes the code point that ends just before text[end] (end > 0); same rules.
char32_t decode_utf8_before(std::string_view text, std::size_t end, std::size_t* length);
void append_utf8(std::string& out, char32_t code_point);
// The number of bytes at the start of the text below 0x80, found sixteen at a
// time: the fast path of every scan over mostly ASCII text.
std::size_t ascii_prefix_length(const char* text, std::size_t size);
inline std::size_t ascii_prefix_length(std::string_view text) { return ascii_prefix_length(text.data(), text.size()); }
// Number of bytes append_utf8 writes for the code point.
std::size_t utf8_length(char32_t code_point);

GeneralCategory general_category(char32_t code_point);
bool is_letter(char32_t code_point);       // L*
bool is_punctuation(char32_t code_point);  // P*
bool is_symbol(char32_t code_point);       // S*
bool is_separator(char32_t code_point);    // Z*

bool is_white_space(char32_t code_point);  // White_Space
bool is_alphabetic(char32_t code_point);   // Alphabetic
bool is_id_start(char32_t code_point);     // ID_Start
bool is_id_continue(char32_t code_point);  // ID_Continue
bool is_cased(char32_t code_point);
bool is_case_ignorable(char32_t code_point);

// ECMAScript's identifier characters: ID_Start, "$" and "_" start a name;
// ID_Continue, "$", U+200C and U+200D continue it. The ECMAScript lexer, JSX
// names in MDX and the names the compiler writes all follow this one rule, each
// adding or taking away what its own grammar says ("-" in JSX names).
namespace identifier_detail {
enum : std::uint8_t { kStart = 1, kPart = 2 };
constexpr std::uint8_t ascii_class(char32_t c) {
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_';
  bool digit = c >= '0' && c <= '9';
  return (letter ? kStart | kPart : 0) | (digit ? kPart : 0);
}
struct AsciiClasses {
  std::uint8_t table[0x80] = {};
  constexpr AsciiClasses() {
    for (char32_t c = 0; c < 0x80; ++c) table[c] = ascii_class(c);
  }
};
inline constexpr AsciiClasses kAscii;
}  // namespace identifier_detail

constexpr bool is_ascii_identifier_start(char32_t c) {
  return c < 0x80 && (identifier_detail::kAscii.table[c] & identifier_detail::kStart);
}
constexpr bool is_ascii_identifier_part(char32_t c) {
  return c < 0x80 && (identifier_detail::kAscii.table[c] & identifier_detail::kPart);
}
inline bool is_identifier_start(char32_t c) { return c < 0x80 ? is_ascii_identifier_start(c) : is_id_start(c); }
inline bool is_identifier_part(char32_t c) {
  return c < 0x80 ? is_ascii_identifier_part(c) : c == 0x200C || c == 0x200D || is_id_continue(c);
}

// Full lowercase mapping of one code point, without context: writes one to
// three code points into out and returns how many.
int lowercase_mapping(char32_t code_point, char32_t out[3]);
// Full case folding (statuses C and F): one to three code points.
int case_folding(char32_t code_point, char32_t out[3]);

// The whole text lowercased with the full mapping, including the final-sigma
// rule. Invalid UTF-8 bytes become U+FFFD.
std::string to_lower(std::string_view text);
// The whole text case-folded with full case folding. Invalid UTF-8 bytes become U+FFFD.
std::string case_fold(std::string_view text);

// Removes trailing / leading White_Space code points.
std::string_view trim_white_space_end(std::string_view text);
std::string_view trim_white_space_start(std::string_view text);
std::string_view trim_white_space(std::string_view text);

}  // namespace vellum::unicode
