// The page title and the table of contents, from the top-level headings of
// the Markdown tree.
#pragma once

#include <string>
#include <vector>

#include "markdown/mdast.h"
#include "slugger/slug_log.h"
#include "utils/toc_item.h"

namespace vellum {

struct TocOutput {
  std::string title;  // text of the last depth-1 heading, empty when none
  std::vector<TocItem> toc;
};

// Reads the root's direct children only; headings nested in containers are
// not visited. When log is given, it receives what each heading's id was made
// from, for the header anchors to take.
TocOutput plugin_toc(const markdown::Node& root, SlugLog* log = nullptr);

}  // namespace vellum
