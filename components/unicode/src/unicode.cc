/*
 * Converts between UTF-8 and code points, looks up character properties and case mappings, and
 * builds whole-text lowercasing, folding and trimming on top. Text functions walk a string by
 * decoding one code point, testing or mapping it, and moving on by the length the decoder
 * reported. Lookups are binary searches over the static arrays of tables.inc, so those arrays must
 * be sorted and their ranges must not overlap. No mutable state is shared between calls.
 */
#include "unicode/unicode.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellum::unicode {
namespace {

// Both ends are inclusive. The category byte is cast straight to GeneralCategory, so table values
// and the enumerator order have to change together.
struct CategoryRange {
  char32_t first;
  char32_t last;
  std::uint8_t category;
};
struct CodePointRange {
  char32_t first;
  char32_t last;
};
// Only the first count elements of to are read, and callers provide room for three.
struct CodePointMapping {
  char32_t from;
  std::uint8_t count;
  char32_t to[3];
};

#include "tables.inc"

// The search finds the first range starting after cp, so the range before it is the only one that
// can hold cp. With ranges 0x41-0x5A and 0x61-0x7A, 0x5F lands on the second, steps back to the
// first and fails because 0x5F > 0x5A.
template <std::size_t N>
bool in_ranges(const CodePointRange (&ranges)[N], char32_t cp) {
  const CodePointRange* end = ranges + N;
  const CodePointRange* it =
      std::upper_bound(ranges, end, cp, [](char32_t value, const CodePointRange& r) { return value < r.first; });
  // Every range starts after cp, and stepping back would leave the array.
  if (it == ranges) return false;
  --it;
  return cp <= it->last;
}

// Returns null when cp has no entry, which the callers take as "maps to itself".
template <std::size_t N>
const CodePointMapping* find_mapping(const CodePointMapping (&mapping)[N], char32_t cp) {
  const CodePointMapping* end = mapping + N;
  const CodePointMapping* it =
      std::lower_bound(mapping, end, cp, [](const CodePointMapping& m, char32_t value) { return m.from < value; });
  if (it == end || it->from != cp) return nullptr;
  return it;
}

bool is_ascii_cased_fast(char32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }

}  // namespace

// Needs index < text.size(), since the lead byte is read unchecked. The length is set to one up
// front, so each early return consumes a single byte. E2 93 90 starts as 2, becomes 0x93, then
// 0x24D0, with length three.
char32_t decode_utf8(std::string_view text, std::size_t index, std::size_t* length) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  unsigned char c = s[index];
  *length = 1;
  if (c < 0x80) return c;
  int extra;
  char32_t cp;
  char32_t min;
  // C0 and C1 could only begin overlong forms, and leads above F4 would pass U+10FFFF, so they
  // fall through to the replacement character.
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3, cp = c & 0x07, min = 0x10000;
  } else {
    return kReplacementCharacter;
  }
  // index + extra is the position of the last byte needed, so it must lie inside the text.
  if (index + extra >= n) return kReplacementCharacter;
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = s[index + i];
    if ((next & 0xC0) != 0x80) return kReplacementCharacter;
    cp = (cp << 6) | (next & 0x3F);
  }
  // The lead byte alone can't rule these out: E0 80 80 decodes to 0, below its minimum of 0x800,
  // and F4 90 80 80 to 0x110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementCharacter;
  *length = static_cast<std::size_t>(extra) + 1;
  return cp;
}

std::size_t ascii_prefix_length(const char* text, std::size_t size) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
#if defined(__SSE2__)
  // The mask gathers the top bit of each byte. On a hit, i stays at the start of the block, and
  // the loops below find the exact byte.
  for (; i + 16 <= size; i += 16) {
    if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))) != 0) break;
  }
#endif
  // Copying into a word avoids an unaligned read, and the mask is the same in either byte order.
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < size && s[i] < 0x80) ++i;
  return i;
}

char32_t decode_utf8_before(std::string_view text, std::size_t end, std::size_t* length) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t start = end - 1;
  // Walk back over at most three continuation bytes to the lead byte.
  for (int i = 0; i < 3 && start > 0 && (s[start] & 0xC0) == 0x80; ++i) --start;
  std::size_t len;
  char32_t cp = decode_utf8(text, start, &len);
  // The forward decode must end exactly at end, or the last byte stands alone. For C3 A9 80 with
  // end 3, the walk reaches C3, but its sequence ends at 2, so 80 yields U+FFFD with length one.
  if (start + len == end) {
    *length = len;
    return cp;
  }
  *length = 1;
  return s[end - 1] < 0x80 ? s[end - 1] : kReplacementCharacter;
}

// The thresholds must match those of append_utf8.
std::size_t utf8_length(char32_t cp) {
  if (cp < 0x80) return 1;
  if (cp < 0x800) return 2;
  if (cp < 0x10000) return 3;
  return 4;
}

// Does not validate cp. U+00DC gives C3 9C: 0xDC >> 6 is 3, and the low six bits are 0x1C.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

GeneralCategory general_category(char32_t cp) {
  const CategoryRange* begin = kGeneralCategories;
  const CategoryRange* end = begin + std::size(kGeneralCategories);
  const CategoryRange* it =
      std::upper_bound(begin, end, cp, [](char32_t value, const CategoryRange& r) { return value < r.first; });
  if (it == begin) return GeneralCategory::Cn;
  --it;
  // A gap between ranges counts as unassigned.
  if (cp > it->last) return GeneralCategory::Cn;
  return static_cast<GeneralCategory>(it->category);
}

// This and the three tests below compare enumerator positions, so each group must stay contiguous
// in GeneralCategory.
bool is_letter(char32_t cp) {
  auto c = general_category(cp);
  return c >= GeneralCategory::Lu && c <= GeneralCategory::Lo;
}
bool is_punctuation(char32_t cp) {
  auto c = general_category(cp);
  return c >= GeneralCategory::Pc && c <= GeneralCategory::Po;
}
bool is_symbol(char32_t cp) {
  auto c = general_category(cp);
  return c >= GeneralCategory::Sm && c <= GeneralCategory::So;
}
bool is_separator(char32_t cp) {
  auto c = general_category(cp);
  return c >= GeneralCategory::Zs && c <= GeneralCategory::Zp;
}

bool is_white_space(char32_t cp) {
  if (cp < 0x80) return cp == ' ' || (cp >= '\t' && cp <= '\r');  // the ASCII members, without the search
  return in_ranges(kWhiteSpace, cp);
}
bool is_alphabetic(char32_t cp) { return in_ranges(kAlphabetic, cp); }
bool is_id_start(char32_t cp) { return in_ranges(kIdStart, cp); }
bool is_id_continue(char32_t cp) { return in_ranges(kIdContinue, cp); }
bool is_cased(char32_t cp) { return is_ascii_cased_fast(cp) || in_ranges(kCased, cp); }
bool is_case_ignorable(char32_t cp) { return in_ranges(kCaseIgnorable, cp); }

// Only the first returned-count elements of out are written.
int lowercase_mapping(char32_t cp, char32_t out[3]) {
  if (cp < 0x80) {
    out[0] = (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    return 1;
  }
  if (const CodePointMapping* m = find_mapping(kLowercase, cp)) {
    for (int i = 0; i < m->count; ++i) out[i] = m->to[i];
    return m->count;
  }
  out[0] = cp;
  return 1;
}

int case_folding(char32_t cp, char32_t out[3]) {
  if (cp < 0x80) {
    out[0] = (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    return 1;
  }
  if (const CodePointMapping* m = find_mapping(kCaseFolding, cp)) {
    for (int i = 0; i < m->count; ++i) out[i] = m->to[i];
    return m->count;
  }
  out[0] = cp;
  return 1;
}

namespace {

// Final_Sigma: a cased letter comes before (skipping case-ignorables) and no
// cased letter comes after (skipping case-ignorables).
bool is_final_sigma(std::string_view text, std::size_t start, std::size_t length) {
  bool cased_before = false;
  std::size_t i = start;
  // The nearest code point that is not case-ignorable decides, so the scan stops there.
  while (i > 0) {
    std::size_t len;
    char32_t cp = decode_utf8_before(text, i, &len);
    i -= len;
    if (is_case_ignorable(cp)) continue;
    cased_before = is_cased(cp);
    break;
  }
  if (!cased_before) return false;
  std::size_t j = start + length;
  while (j < text.size()) {
    std::size_t len;
    char32_t cp = decode_utf8(text, j, &len);
    j += len;
    if (is_case_ignorable(cp)) continue;
    return !is_cased(cp);
  }
  // Only case-ignorables, or nothing, followed.
  return true;
}

}  // namespace

std::string to_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c));
      ++i;
      continue;
    }
    std::size_t len;
    char32_t cp = decode_utf8(text, i, &len);
    // Sigma is the one mapping that needs context, which is read from the input because i indexes
    // text, not out. In "ΑΣ" it becomes U+03C2, while a lone "Σ" becomes U+03C3.
    if (cp == 0x03A3) {
      append_utf8(out, is_final_sigma(text, i, len) ? char32_t(0x03C2) : char32_t(0x03C3));
    } else {
      char32_t mapped[3];
      int n = lowercase_mapping(cp, mapped);
      for (int k = 0; k < n; ++k) append_utf8(out, mapped[k]);
    }
    i += len;
  }
  return out;
}

// Unlike to_lower, looks at no neighbours, so a code point folds the same way wherever it stands.
std::string case_fold(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len;
    char32_t cp = decode_utf8(text, i, &len);
    char32_t mapped[3];
    int n = case_folding(cp, mapped);
    for (int k = 0; k < n; ++k) append_utf8(out, mapped[k]);
    i += len;
  }
  return out;
}

// The result views the caller's storage, so it lives only as long as that does.
std::string_view trim_white_space_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    unsigned char last = static_cast<unsigned char>(text[end - 1]);
    if (last < 0x80) {  // ASCII: no decode
      if (!is_white_space(last)) break;
      --end;
      continue;
    }
    std::size_t len;
    char32_t cp = decode_utf8_before(text, end, &len);
    if (!is_white_space(cp)) break;
    end -= len;
  }
  return text.substr(0, end);
}

std::string_view trim_white_space_start(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t len;
    char32_t cp = decode_utf8(text, start, &len);
    if (!is_white_space(cp)) break;
    start += len;
  }
  return text.substr(start);
}

// If the text is all white space, the first trim leaves it empty and the second has nothing to
// scan.
std::string_view trim_white_space(std::string_view text) { return trim_white_space_start(trim_white_space_end(text)); }

}  // namespace vellum::unicode
