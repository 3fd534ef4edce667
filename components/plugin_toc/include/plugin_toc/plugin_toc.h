// The page title and the table of contents, from the top-level headings of
// the Markdown tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "markdown/mdast.h"

namespace vellum {

struct TocItem {
  std::string text;
  std::string id;
  std::uint8_t depth = 0;  // 2, 3 or 4
};

struct TocOutput {
  std::string title;  // text of the last depth-1 heading, empty when none
  std::vector<TocItem> toc;
};

// Reads the root's direct children only; headings nested in containers are
// not visited.
TocOutput plugin_toc(const markdown::Node& root);

}  // namespace vellum
