/*
 * Splits a text at its first "{#" into the visible part before it and the id up to the next '}'.
 */
#include "utils/split_custom_id.h"

#include "unicode/unicode.h"

namespace vellum {

CustomIdSplit split_custom_id(std::string_view text) {
  std::size_t open = text.find("{#");
  if (open == std::string_view::npos) return {text, {}};
  CustomIdSplit split;
  split.visible = unicode::trim_white_space_end(text.substr(0, open));
  std::string_view rest = text.substr(open + 2);
  std::size_t close = rest.find('}');
  // Without a '}' no id is set, yet visible stays cut.
  if (close != std::string_view::npos) split.id = rest.substr(0, close);
  return split;
}

}  // namespace vellum
