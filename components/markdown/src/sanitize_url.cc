/*
 * Percent-encodes the bytes of a URL that may not stand as they are and leaves escapes already
 * present alone. One overload builds a new string; the other first looks for a byte that needs a
 * change and copies into the arena only if it finds one. Both decide by the same table and the
 * same test for a percent sign.
 */
#include "markdown/sanitize_url.h"

#include <array>
#include <cstdint>

namespace vellum::markdown {
namespace {

bool is_ascii_alphanumeric(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Bytes that pass through the percent-encoding step unchanged.
constexpr std::array<bool, 256> make_kept_table() {
  std::array<bool, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  for (char c : std::string_view("!#$&'()*+,-./:;=?_~@")) table[static_cast<unsigned char>(c)] = true;
  return table;
}
constexpr std::array<bool, 256> kKept = make_kept_table();

// Two letters or digits must follow, not necessarily hex ones: %zz is kept, while the percent sign
// of a final %4 becomes %25.
bool is_kept_percent(std::string_view url, std::size_t i) {
  return i + 2 < url.size() && is_ascii_alphanumeric(static_cast<unsigned char>(url[i + 1])) &&
         is_ascii_alphanumeric(static_cast<unsigned char>(url[i + 2]));
}

// True when the byte at i is written as it stands.
bool unchanged_at(std::string_view url, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(url[i]);
  if (c == '%') return is_kept_percent(url, i);
  return kKept[c];
}

void append_sanitized(std::string& out, std::string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.reserve(out.size() + url.size() + url.size() / 4);
  for (std::size_t i = 0; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (c == '%') {
      if (is_kept_percent(url, i)) {
        out.append(url.substr(i, 3));
        i += 2;
      } else {
        out.append("%25");
      }
    } else if (kKept[c]) {
      out.push_back(static_cast<char>(c));
    } else {
      // Non-ASCII bytes are encoded one by one, which is the UTF-8 encoding of
      // the character.
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
}

}  // namespace

std::string sanitize_url(std::string_view url) {
  std::string out;
  append_sanitized(out, url);
  return out;
}

std::string_view sanitize_url(Arena& arena, std::string_view url) {
  std::size_t i = 0;
  while (i < url.size()) {
    if (!unchanged_at(url, i)) break;
    i += url[i] == '%' ? 3 : 1;
  }
  // Nothing to change: the result is the caller's own view, valid only as long as its bytes are.
  if (i >= url.size()) return url;
  std::string out(url.substr(0, i));
  // The scan stops between whole escapes, so the rest can be encoded by itself. For "a b" it stops
  // at 1, keeps "a" and appends "%20b".
  append_sanitized(out, url.substr(i));
  return arena.copy(out);
}

}  // namespace vellum::markdown
