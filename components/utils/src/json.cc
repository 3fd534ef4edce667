#include "utils/json.h"

#include "unicode/unicode.h"

namespace vellum {

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto u_escape = [&](unsigned v) {
    out += "\\u";
    out.push_back(kHex[(v >> 12) & 15]);
    out.push_back(kHex[(v >> 8) & 15]);
    out.push_back(kHex[(v >> 4) & 15]);
    out.push_back(kHex[v & 15]);
  };
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
          if (c < 0x20) u_escape(c);
          else out.push_back(static_cast<char>(c));
      }
      ++i;
      continue;
    }
    // A surrogate in WTF-8 (ED A0..BF xx), as cooked ECMAScript strings may hold.
    if (c == 0xED && i + 2 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0 &&
        (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80) {
      u_escape(((c & 0x0F) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
               (static_cast<unsigned char>(text[i + 2]) & 0x3F));
      i += 3;
      continue;
    }
    std::size_t length = 1;
    char32_t cp = unicode::decode_utf8(text, i, &length);
    // A real U+FFFD in the text takes three bytes, so a length of 1 marks a byte that did not
    // decode; that byte alone is replaced and the walk resumes after it.
    if (cp == unicode::kReplacementCharacter && length == 1) {
      out += "\\ufffd";
    } else {
      out.append(text.data() + i, length);
    }
    i += length;
  }
  out.push_back('"');
}

}  // namespace vellum
