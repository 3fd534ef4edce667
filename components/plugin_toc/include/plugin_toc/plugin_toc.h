// The page title and the table of contents, from the top-level headings of
// the Markdown tree.
#pragma once

#include <string>
#include <vector>

#include "markdown/mdast.h"
#include "utils/toc_item.h"

namespace vellum {

struct TocOutput {
  std::string title;  // text of the last depth-1 heading, empty when none
  std::vector<TocItem> toc;
};

// Reads the root's direct children only; headings nested in containers are
// not visited.
TocOutput plugin_toc(const markdown::Node& root);

}  // namespace vellum
