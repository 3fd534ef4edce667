/*
 * Turns a character reference into UTF-8, or reports that there is none. match_character_reference
 * branches on the byte after the ampersand: a "#" leads to digits summed into a code point,
 * anything else to a name that lookup_entity finds by binary search in a static table. Both
 * branches append to out only after the closing semicolon has been seen, so a failed match leaves
 * out unchanged.
 */
#include "entities.h"

#include <algorithm>
#include <iterator>

#include "unicode/unicode.h"

namespace vellum::markdown {
namespace {

struct Entity {
  std::string_view name;
  std::string_view value;
};

// The binary search needs these entries sorted by name in byte order, upper case before lower
// case.
constexpr Entity kEntities[] = {
#include "entities_table.inc"
};

// The longest HTML5 entity name is 31 characters.
constexpr std::size_t kMaxEntityName = 32;

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string_view lookup_entity(std::string_view name) {
  auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), name,
                             [](const Entity& e, std::string_view n) { return e.name < n; });
  // lower_bound gives the first name not less than the one sought, which may be a different name.
  if (it == std::end(kEntities) || it->name != name) return {};
  return it->value;
}

std::size_t match_character_reference(std::string_view text, std::size_t pos, std::string& out) {
  std::size_t i = pos + 1;
  if (i >= text.size()) return 0;
  if (text[i] == '#') {
    ++i;
    bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    std::size_t digits_start = i;
    std::uint32_t value = 0;
    // The limits keep value within 32 bits: at most 0xFFFFFF or 9999999. A further digit then
    // fails the semicolon test.
    std::size_t max_digits = hex ? 6 : 7;
    while (i < text.size() && i - digits_start < max_digits) {
      int d = hex ? hex_value(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
      if (d < 0) break;
      // For "&#x1F;" value goes from 1 to 1 * 16 + 15 = 31.
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
      ++i;
    }
    if (i == digits_start || i >= text.size() || text[i] != ';') return 0;
    char32_t cp = value;
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = unicode::kReplacementCharacter;
    unicode::append_utf8(out, cp);
    return i + 1 - pos;
  }
  std::size_t name_start = i;
  while (i < text.size() && i - name_start <= kMaxEntityName && is_ascii_alnum(text[i])) ++i;
  if (i == name_start || i >= text.size() || text[i] != ';') return 0;
  std::string_view value = lookup_entity(text.substr(name_start, i - name_start));
  if (value.empty()) return 0;
  out.append(value);
  return i + 1 - pos;
}

}  // namespace vellum::markdown
