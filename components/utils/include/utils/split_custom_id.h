// Custom heading ids written as "{#id}" in a heading's text.
#pragma once

#include <string_view>

namespace vellum {

struct CustomIdSplit {
  std::string_view visible;  // the text before "{#", trailing White_Space removed
  std::string_view id;       // between "{#" and the next "}", unchanged; empty when none
};

// Everything from "{#" on is dropped from the visible text, including what
// follows the "}". Without "{#" the whole text is visible and the id is empty.
CustomIdSplit split_custom_id(std::string_view text);

}  // namespace vellum
