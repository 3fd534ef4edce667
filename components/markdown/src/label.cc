// Matching of reference labels to definitions.
#include <string>

#include "inline.h"
#include "unicode/unicode.h"

namespace vellum::markdown {

std::string_view normalize_label(Arena& arena, std::string_view label) {
  bool ascii_simple = true;
  for (char c : label) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80 || (c >= 'A' && c <= 'Z')) {
      ascii_simple = false;
      break;
    }
  }
  // Declared outside the branch because source may view it until the loop ends.
  std::string folded;
  std::string_view source = label;
  if (!ascii_simple) {
    folded = unicode::case_fold(label);
    source = folded;
  }
  std::string out;
  out.reserve(source.size());
  bool pending_space = false;
  for (char c : source) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // Whitespace is only noted here and written before the next character, so runs become one
      // space and both ends are trimmed: " Foo \n bar " gives "foo bar". A label of whitespace
      // alone gives an empty result.
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.push_back(c);
  }
  return arena.copy(out);
}

}  // namespace vellum::markdown
