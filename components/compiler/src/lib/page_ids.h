// The ids a page's fragment links can point at.
#pragma once

#include <string>
#include <vector>

#include "hast/hast.h"

namespace vellum {

// In document order: the id of every h1 to h6 element into `headings`, and
// every id into `all` (elements, and the literal id attribute of JSX elements,
// at any depth: headings inside a JSX component count too).
void collect_page_ids(const hast::Node& tree, std::vector<std::string>& headings, std::vector<std::string>& all);

}  // namespace vellum
