#include "lexer.h"

namespace vellum::ecmascript {

std::string validate_regex(std::string_view pattern, std::string_view flags) {
  const std::string_view valid = "dgimsuy";
  bool seen[7] = {};
  for (char f : flags) {
    auto i = valid.find(f);
    if (i == std::string_view::npos || seen[i]) return "Invalid regular expression flags";
    seen[i] = true;
  }
  return {};
}

}  // namespace vellum::ecmascript
